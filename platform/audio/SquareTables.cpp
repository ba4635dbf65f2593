#include "platform/audio/SquareTables.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

namespace zintrel::platform {
namespace {

constexpr std::size_t kStride = SquareTables::kSize + 3;

// Odd partials k = 1, 3, ... with k * hertz below the limit (the fundamental
// always).
int PartialsBelow(double limit, double hertz) {
  int count = 1;
  while ((2.0 * count + 1.0) * hertz < limit) ++count;
  return count;
}

// The gain of the oscillator's 4-point Lagrange interpolation for a partial
// of `cycles` per table sample: the Fourier transform of its kernel there.
// The tables hold each partial divided by it, so that what is heard has
// the square's own levels (the top partials of the lowest tables would
// otherwise lose up to a decibel).
double InterpolationGain(double cycles) {
  const auto kernel = [](double t) {  // even; t in [0, 2)
    if (t < 1.0) return (t + 1.0) * (t - 1.0) * (t - 2.0) / 2.0;
    const double d = t - 1.0;
    return -d * (d - 1.0) * (d - 2.0) / 6.0;
  };
  constexpr int kSteps = 1024;  // per unit; midpoint rule
  double sum = 0.0;
  for (int i = 0; i < 2 * kSteps; ++i) {
    const double t = (i + 0.5) / kSteps;
    sum += kernel(t) * std::cos(2.0 * std::numbers::pi * cycles * t);
  }
  return 2.0 * sum / kSteps;
}

}  // namespace

const SquareTables& SquareTables::ForLimit(double limitHertz) {
  static std::mutex mutex;
  static std::map<double, std::unique_ptr<SquareTables>> built;
  std::lock_guard lock(mutex);
  std::unique_ptr<SquareTables>& tables = built[limitHertz];
  if (!tables) tables = std::make_unique<SquareTables>(limitHertz);
  return *tables;
}

SquareTables::SquareTables(double limitHertz) : limit_(limitHertz) {
  // Table tops kLowestHertz * 2^(i / kPerOctave), i = 1, 2 ...; the first
  // one whose band holds only the fundamental serves everything above.
  std::vector<double> tops;
  std::vector<int> partials;
  for (int i = 1;; ++i) {
    const double top = kLowestHertz * std::exp2(static_cast<double>(i) / kPerOctave);
    const int count = PartialsBelow(limitHertz, top);
    tops.push_back(count == 1 ? INFINITY : top);
    partials.push_back(count);
    if (count == 1) break;
  }
  samples_.resize(kStride * tops.size());

  // Each table holds the partials of the one above it and more: sum them
  // from the top table down, each partial once, in double precision.
  std::vector<double> sine(kSize);
  for (int m = 0; m < kSize; ++m) sine[m] = std::sin(2.0 * std::numbers::pi * m / kSize);
  std::vector<double> period(kSize, 0.0);
  int summed = 0;
  for (std::size_t t = tops.size(); t-- > 0;) {
    for (; summed < partials[t]; ++summed) {
      // (4 / pi) / k for odd k makes a square wave of peak 1.
      const int k = 2 * summed + 1;
      const double amplitude =
          4.0 / std::numbers::pi / k / InterpolationGain(static_cast<double>(k) / kSize);
      for (int n = 0; n < kSize; ++n) period[n] += amplitude * sine[(k * n) & (kSize - 1)];
    }
    float* out = samples_.data() + t * kStride;
    out[0] = static_cast<float>(period[kSize - 1]);
    for (int n = 0; n < kSize; ++n) out[n + 1] = static_cast<float>(period[n]);
    out[kSize + 1] = static_cast<float>(period[0]);
    out[kSize + 2] = static_cast<float>(period[1]);
  }
  for (std::size_t t = 0; t < tops.size(); ++t) {
    tables_.push_back(Table{samples_.data() + t * kStride, partials[t], tops[t]});
  }
}

const SquareTables::Table& SquareTables::For(double hertz) const {
  // A few dozen tables: a binary search over their tops.
  std::size_t lo = 0, hi = tables_.size() - 1;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (hertz < tables_[mid].topHertz) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return tables_[lo];
}

}  // namespace zintrel::platform
