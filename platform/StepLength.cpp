#include <cmath>
#include <limits>

#include "platform/Platform.h"

namespace zintrel::platform {
namespace {

std::uint64_t IntegerSqrt(std::uint64_t n) {
  auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  // The double estimate can be off by one either way; settle it exactly
  // (divisions keep the squares from overflowing).
  while (r > 0 && r > n / r) --r;
  while (r + 1 <= n / (r + 1)) ++r;
  return r;
}

}  // namespace

std::uint64_t StepLength(std::int64_t dx, std::int64_t dy) {
  const auto ax = static_cast<std::uint64_t>(dx < 0 ? -dx : dx);
  const auto ay = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
  if (ax == 0) return ay;
  if (ay == 0) return ax;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Steps between 32-bit positions are below 2^32 on each axis, so each
  // square fits in 64 bits; only their sum can overflow.
  if (ax <= kMax / ax && ay <= kMax / ay) {
    const std::uint64_t sx = ax * ax;
    const std::uint64_t sy = ay * ay;
    if (sx <= kMax - sy) return IntegerSqrt(sx + sy);
  }
  return static_cast<std::uint64_t>(
      std::floor(std::hypot(static_cast<long double>(ax), static_cast<long double>(ay))));
}

}  // namespace zintrel::platform
