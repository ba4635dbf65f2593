/*
 * Renders a square wave by stepping a 64-bit phase through a band-limited table, interpolating
 * between four neighbouring samples, with a linear gain ramp as sound starts and stops.
 */
#include "platform/audio/SquareOscillator.h"

#include <algorithm>
#include <cmath>

namespace zintrel::platform {
namespace {

// The top kSizeLog2 bits of the phase index the table; the rest are the fraction between samples.
constexpr int kFractionBits = 64 - SquareTables::kSizeLog2;

}  // namespace

SquareOscillator::SquareOscillator(int sampleRate, std::int32_t rampSamples)
    : rate_(static_cast<double>(sampleRate > 0 ? sampleRate : 1)),
      gainStep_(1.0f / static_cast<float>(rampSamples > 0 ? rampSamples : 1)) {
  // Below 40 kHz the Nyquist frequency is the limit.
  tables_ = &SquareTables::ForLimit(std::min(kHighestHertz, rate_ / 2.0));
  table_ = &tables_->At(0);
}

void SquareOscillator::SetStep(double step) {
  // Any step outside (0, 0.5), NaN included, becomes 0 and holds the phase still.
  if (!(step > 0.0 && step < 0.5)) step = 0.0;
  // step * 2^64 < 2^63 fits; rounding is exact to half a unit.
  step_ = static_cast<std::uint64_t>(std::ldexp(step, 64) + 0.5);
  // step * rate_ is the tone in hertz: a step of 0.01 at 48000 is 480 Hz.
  table_ = &tables_->For(step * rate_);
}

void SquareOscillator::Render(float* out, int n, bool sounding) {
  // Already silent and not sounding: zeros, with no interpolation.
  if (!sounding && gain_ == 0.0f) {
    std::fill(out, out + n, 0.0f);
    phase_ = 0;
    return;
  }
  const float* t = table_->samples;
  for (int i = 0; i < n; ++i) {
    // Points at -1, 0, 1, 2 around the phase; 3rd-order Lagrange between.
    const std::uint64_t j = phase_ >> kFractionBits;
    // Shifting out the index bits, then keeping the top 24 fraction bits, scaled by 2^-24, gives d
    // in [0, 1).
    const float d =
        static_cast<float>((phase_ << SquareTables::kSizeLog2) >> 40) * (1.0f / 16777216.0f);
    // The table's extra leading sample makes t[j] the point before the phase.
    const float ym1 = t[j], y0 = t[j + 1], y1 = t[j + 2], y2 = t[j + 3];
    const float c1 = y1 - (1.0f / 3.0f) * ym1 - 0.5f * y0 - (1.0f / 6.0f) * y2;
    const float c2 = 0.5f * (ym1 + y1) - y0;
    const float c3 = (1.0f / 6.0f) * (y2 - ym1) + 0.5f * (y0 - y1);
    const float wave = ((c3 * d + c2) * d + c1) * d + y0;
    phase_ += step_;  // wraps at a whole period
    if (sounding) {
      gain_ = std::min(gain_ + gainStep_, 1.0f);
    } else {
      gain_ = std::max(gain_ - gainStep_, 0.0f);
    }
    out[i] = wave * kLevel * gain_;
  }
  if (gain_ == 0.0f) phase_ = 0;
}

}  // namespace zintrel::platform
