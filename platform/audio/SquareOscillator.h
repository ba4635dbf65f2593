#pragma once

// A band-limited square wave with a click-free envelope. Runs inside the
// audio callback: no allocation, no lock, no system call.
//
// The wave is read from the band-limited tables of SquareTables (the table
// for the tone's frequency, 4-point interpolated), so a tone costs the same
// at every pitch. The phase is a 64-bit fraction of a period that wraps by
// itself: the frequency is exact to 2^-64 cycles per sample, and a change of
// frequency (or of table) keeps the phase, so the wave runs on without a jump.

#include <cstdint>

#include "platform/audio/SquareTables.h"

namespace zintrel::platform {

class SquareOscillator {
 public:
  // Peak level of the fundamental's square: 0.25 is about -12 dBFS (the
  // band-limited edges overshoot by about 18 %).
  static constexpr float kLevel = 0.25f;
  // Partials at or above this are left out: nobody hears them.
  static constexpr double kHighestHertz = 20000.0;

  SquareOscillator() : SquareOscillator(48000, 48) {}
  // `rampSamples`: length of the fade in and the fade out (about 1 ms).
  // Builds the tables on first use (not in the audio callback).
  SquareOscillator(int sampleRate, std::int32_t rampSamples);

  // Changes the frequency, as cycles per sample (0 < step < 0.5), keeping
  // the phase so that the waveform runs on without a jump.
  void SetStep(double step);

  // Renders `n` samples. While `sounding`, the level ramps up to full over
  // rampSamples; otherwise it ramps down to silence, the wave going on at
  // the last frequency. Once fully silent the phase restarts at 0, so every
  // sound begins the same way.
  void Render(float* out, int n, bool sounding);

  bool Silent() const { return gain_ == 0.0f; }
  int Partials() const { return table_->partials; }

 private:
  const SquareTables* tables_;
  const SquareTables::Table* table_;
  double rate_;
  std::uint64_t phase_ = 0;  // fraction of a period, in units of 2^-64
  std::uint64_t step_ = 0;
  float gain_ = 0.0f;
  float gainStep_;
};

}  // namespace zintrel::platform
