// The square wave itself, rendered as the audio callback renders it: which
// partials a tone has, how exact its frequency is, and how tones join.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/SquareOscillator.h"
#include "platform/audio/SquareTables.h"
#include "tests/support/Spectrum.h"

namespace zintrel {
namespace {

using platform::SquareOscillator;
using platform::SquareTables;

constexpr int kRate = 48000;
constexpr int kRamp = 48;

// `seconds` of `hertz` from silence, in the callback's 240-sample buffers.
std::vector<float> Render(SquareOscillator& osc, double hertz, int samples) {
  osc.SetStep(hertz / kRate);
  std::vector<float> out(static_cast<std::size_t>(samples));
  for (int at = 0; at < samples; at += 240) {
    osc.Render(out.data() + at, std::min(240, samples - at), true);
  }
  return out;
}

// The band-limited square of `partials` odd partials at `phase` (cycles),
// at the oscillator's level.
double Square(int partials, double phase) {
  double sum = 0;
  for (int j = 0; j < partials; ++j) {
    const double k = 2.0 * j + 1.0;
    sum += std::sin(2.0 * std::numbers::pi * k * phase) / k;
  }
  return SquareOscillator::kLevel * 4.0 / std::numbers::pi * sum;
}

// Level of the component at `hertz` relative to the fundamental, in dB: the
// strongest bin within two bins of it.
struct Levels {
  Levels(const std::vector<float>& samples, double fundamental) {
    power = testing::WindowedPowerSpectrum(samples, kRate, binHertz);
    reference = At(fundamental);
  }
  double Db(double hertz) const { return 10.0 * std::log10(At(hertz) / reference + 1e-300); }
  double At(double hertz) const {
    const auto centre = static_cast<std::ptrdiff_t>(std::lround(hertz / binHertz));
    double best = 0;
    for (std::ptrdiff_t k = centre - 2; k <= centre + 2; ++k) {
      if (k >= 0 && k < static_cast<std::ptrdiff_t>(power.size())) {
        best = std::max(best, power[static_cast<std::size_t>(k)]);
      }
    }
    return best;
  }
  std::vector<double> power;
  double binHertz = 1;
  double reference = 1;
};

// Around the borders between tables (and at the ends of the audible range)
// a tone has every odd partial below 20 kHz down to a quarter octave under
// it, none at or above it, and nothing else above -90 dBc.
TEST(SquareOscillatorTest, EachToneGetsTheTableOfItsBand) {
  const SquareTables& tables = SquareTables::ForLimit(SquareOscillator::kHighestHertz);
  std::vector<double> hertz = {20.0, 19999.0, 6666.0, 6667.0};
  for (int i : {0, 1, 2, 7, 14, 20, 27, tables.Count() - 2}) {
    const double top = tables.At(i).topHertz;
    for (double f : {std::nextafter(top, 0.0), top, top + 0.5}) hertz.push_back(f);
  }
  const double fullBand = SquareOscillator::kHighestHertz * std::exp2(-1.0 / 4);
  for (double f : hertz) {
    SCOPED_TRACE(std::to_string(f) + " Hz");
    SquareOscillator osc(kRate, kRamp);
    // 24 periods at least, so that the partials stand apart.
    const int samples = std::max(kRate / 4, static_cast<int>(24 * kRate / f));
    const std::vector<float> wave = Render(osc, f, samples);
    const Levels levels(wave, f);
    for (int k = 3; k * f < kRate / 2.0 - 100; k += 2) {
      SCOPED_TRACE("partial " + std::to_string(k) + " at " + std::to_string(k * f) + " Hz");
      const double expected = 20.0 * std::log10(1.0 / k);
      if (k * f < 0.999 * fullBand) {
        EXPECT_NEAR(levels.Db(k * f), expected, 1.0) << "missing";
      } else if (k * f >= SquareOscillator::kHighestHertz) {
        EXPECT_LT(levels.Db(k * f), -90.0) << "above the limit";
      }
    }
    EXPECT_LT(testing::WorstAliasDbc(wave, f, kRate), -90.0);
  }
}

// The wave is the band-limited square of its partials at the exact phase:
// frequency exact at any pitch (after whole seconds, an integer frequency
// is back where it began, to the sample's last bits).
TEST(SquareOscillatorTest, TheWaveIsExactAtEveryPitch) {
  for (double f : {20.0, 21.0, 33.3, 100.0, 997.0, 4000.0, 10001.0, 19999.0}) {
    SCOPED_TRACE(std::to_string(f) + " Hz");
    SquareOscillator osc(kRate, kRamp);
    const int seconds = 3;
    const std::vector<float> wave = Render(osc, f, seconds * kRate + 2000);
    const int partials = osc.Partials();
    double worst = 0;
    for (int n = kRamp + 1; n < static_cast<int>(wave.size()); n += 7) {
      const double phase = std::fmod(f * n / kRate, 1.0);
      worst =
          std::max(worst, std::fabs(wave[static_cast<std::size_t>(n)] - Square(partials, phase)));
    }
    // Within 40 dB of the level at worst (the interpolation's tiny images add
    // up at the steep edges of the lowest tones); a slipped phase or a wrong
    // frequency is off by the whole level there.
    EXPECT_LT(worst, SquareOscillator::kLevel * 0.01);
    if (f == std::floor(f)) {
      for (int n = kRamp + 1; n < 2000; ++n) {
        ASSERT_NEAR(wave[static_cast<std::size_t>(n)],
                    wave[static_cast<std::size_t>(n + seconds * kRate)], 1e-6)
            << "at sample " << n;
      }
    }
  }
}

// A change of frequency, within a table or across tables, keeps the phase:
// the wave after it is the new square from the phase the old one reached,
// also when the change falls inside a buffer or the tone stops fading out.
TEST(SquareOscillatorTest, AChangeOfFrequencyRunsOnFromThePhaseReached) {
  struct Case {
    double from, to;
    int at;  // samples of `from` before the change
  };
  const std::vector<Case> cases = {
      {600, 1000, 1103}, {20, 19999, 4811}, {19999, 23, 7}, {1000, 1001, 480}, {441, 6667, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " Hz to " + std::to_string(c.to) + " Hz");
    SquareOscillator osc(kRate, kRamp);
    std::vector<float> wave(static_cast<std::size_t>(c.at + 4800));
    osc.SetStep(c.from / kRate);
    const int before = osc.Partials();
    osc.Render(wave.data(), c.at, true);
    osc.SetStep(c.to / kRate);
    const int after = osc.Partials();
    osc.Render(wave.data() + c.at, 4800, true);
    double worst = 0;
    for (int n = kRamp + 1; n < static_cast<int>(wave.size()); ++n) {
      const double phase =
          n < c.at ? c.from * n / kRate : c.from * c.at / kRate + c.to * (n - c.at) / kRate;
      const double expected = Square(n < c.at ? before : after, std::fmod(phase, 1.0));
      worst = std::max(worst, std::fabs(wave[static_cast<std::size_t>(n)] - expected));
    }
    EXPECT_LT(worst, SquareOscillator::kLevel * 0.01);
  }
}

// Once silent, the next sound starts from phase 0 and fades in from 0.
TEST(SquareOscillatorTest, EverySoundBeginsTheSameWay) {
  SquareOscillator osc(kRate, kRamp);
  const std::vector<float> first = Render(osc, 440, 1000);
  std::vector<float> tail(200);
  osc.Render(tail.data(), 200, false);
  EXPECT_TRUE(osc.Silent());
  EXPECT_EQ(tail.back(), 0.0f);
  const std::vector<float> second = Render(osc, 440, 1000);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0], 0.0f);
}

}  // namespace
}  // namespace zintrel
