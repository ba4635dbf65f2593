#pragma once

// One period of a band-limited square wave, stored as tables, a few per
// octave. A tone reads the table for its frequency: the table holds only the
// odd partials that stay below the limit (20 kHz) at the highest frequency
// the table serves, so no tone it serves has a partial at or above the
// limit, and nothing folds back below the Nyquist frequency. Tones near the
// bottom of a table's band lack their partials in the top quarter octave
// below the limit.
//
// Built once per limit and kept for the process's life; reading is lock-free.

#include <cstdint>
#include <vector>

namespace zintrel::platform {

class SquareTables {
 public:
  // Samples per period: a power of two, so the phase's top bits index it.
  static constexpr int kSizeLog2 = 12;
  static constexpr int kSize = 1 << kSizeLog2;
  static constexpr int kPerOctave = 4;
  // The first table serves everything below this times 2^(1/kPerOctave).
  static constexpr double kLowestHertz = 20.0;

  struct Table {
    // kSize + 3 samples: one period starting at phase 0, preceded by the
    // period's last sample and followed by its first two, so a 4-point
    // interpolation at any phase reads straight through.
    const float* samples = nullptr;
    int partials = 0;       // odd partials 1, 3, 5 ... held
    double topHertz = 0.0;  // serves frequencies below this (the last: all)
  };

  // The shared set whose partials stay below `limitHertz`; built on the
  // first call for that limit (with a lock), never from the audio callback.
  static const SquareTables& ForLimit(double limitHertz);

  explicit SquareTables(double limitHertz);

  // The table for a tone of `hertz`. No allocation, lock or system call.
  const Table& For(double hertz) const;
  int Count() const { return static_cast<int>(tables_.size()); }
  const Table& At(int i) const { return tables_[static_cast<std::size_t>(i)]; }
  double LimitHertz() const { return limit_; }

 private:
  double limit_;
  std::vector<float> samples_;
  std::vector<Table> tables_;  // ascending topHertz
};

}  // namespace zintrel::platform
