// The tone service through SDL's disk driver: the raw file holds exactly the
// samples a sound card would have played, written in real time.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/ToneService.h"
#include "tests/support/AudioCapture.h"
#include "tests/support/Spectrum.h"

namespace zintrel {
namespace {

using platform::ToneService;
using testing::AudioCapture;
using testing::DiskAudioFile;
using testing::Sound;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One ToneService writing into its own file; Listen() closes the device and
// reads back what it played.
class ToneServiceDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Open(0);
    ASSERT_TRUE(tones_->HasDevice()) << "SDL's disk driver did not open";
    rate_ = tones_->SampleRate();
    buffer_ = tones_->BufferFrames();
  }

  void Open(int attempt) {
    tones_.reset();
    file_.reset();
    file_.emplace(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(attempt));
    tones_.emplace();
  }

  AudioCapture Listen() {
    tones_.reset();
    return AudioCapture::Load(file_->Path(), rate_);
  }

  // Plays `play` and returns what was heard. Whether tones join depends on
  // the caller getting the CPU within two device buffers (10 ms) of its
  // tone's end; on a machine starved of CPU that can fail, and the service
  // counts the silence that it then had to play (GapSamples). A run split by
  // such a gap is tried again, twice at most; the last try is returned with
  // its gap count, so that a test can tell a late caller from a fault.
  struct Run {
    AudioCapture capture;
    std::uint64_t gapSamples = 0;
  };
  Run ListenToOneRun(const std::function<void(ToneService&)>& play) {
    for (int attempt = 1;; ++attempt) {
      play(*tones_);
      const std::uint64_t gaps = tones_->GapSamples();
      AudioCapture capture = Listen();
      const std::size_t sounds = capture.Sounds().size();
      if (sounds == 1 || attempt == 3) return Run{std::move(capture), gaps};
      std::printf("attempt %d was split into %zu sounds (%llu late samples); trying again\n",
                  attempt, sounds, static_cast<unsigned long long>(gaps));
      Open(attempt);
    }
  }

  // A run must be one sound unless the caller was late; then its pieces
  // hold every sample asked for, with only the late silence between them.
  void ExpectOneRun(const Run& run, double expectedSamples) {
    const std::vector<Sound> sounds = run.capture.Sounds();
    ASSERT_FALSE(sounds.empty());
    if (run.gapSamples == 0) {
      ASSERT_EQ(sounds.size(), 1u) << "a gap split the run with no late caller";
    }
    const double span =
        static_cast<double>(sounds.back().start + sounds.back().length - sounds.front().start);
    EXPECT_NEAR(span, expectedSamples + static_cast<double>(run.gapSamples), SamplesPerMs());
  }

  double SamplesPerMs() const { return rate_ / 1000.0; }
  double BufferMs() const { return buffer_ * 1000.0 / rate_; }

  std::optional<DiskAudioFile> file_;
  std::optional<ToneService> tones_;
  int rate_ = 0;
  int buffer_ = 0;
};

TEST_F(ToneServiceDiskTest, OpensASmallMonoBuffer) {
  EXPECT_EQ(rate_, 48000);
  EXPECT_GT(buffer_, 0);
  EXPECT_LE(BufferMs(), 5.5);
}

// Each tone is separated from the next by 30 ms of 0 Hz, so that each shows
// up as a sound of its own.
TEST_F(ToneServiceDiskTest, EachToneHasItsFrequencyAndLength) {
  struct Case {
    std::int64_t hertz;
    std::int32_t ms;
  };
  const std::vector<Case> cases = {
      {20, 400},   {37, 150},  {100, 150},  {600, 40},
      {1000, 100}, {5000, 50}, {15000, 50}, {19999, 50},
  };
  for (const Case& c : cases) {
    tones_->Beep(c.hertz, c.ms);
    tones_->Beep(0, 30);
  }
  const std::uint64_t late = tones_->GapSamples();
  const AudioCapture capture = Listen();
  double extraSilence = 0;  // beyond the 30 ms asked for, over all gaps
  const std::vector<Sound> sounds = capture.Sounds();
  ASSERT_EQ(sounds.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.hertz) + " Hz for " + std::to_string(c.ms) + " ms");
    EXPECT_NEAR(capture.Hertz(sounds[i]), static_cast<double>(c.hertz), 0.01 * c.hertz);
    EXPECT_NEAR(static_cast<double>(sounds[i].length), c.ms * SamplesPerMs(), SamplesPerMs());
    // A comfortable level: about -12 dBFS, never near full scale. (The
    // samples of a tone of a few samples per period miss its crests.)
    EXPECT_GT(sounds[i].peak, c.hertz < 10000 ? 0.2f : 0.1f);
    EXPECT_LT(sounds[i].peak, 0.4f);
    if (i > 0) {
      // Never shorter than asked; longer only by silence a late caller left.
      const std::size_t previousEnd = sounds[i - 1].start + sounds[i - 1].length;
      const double gap = static_cast<double>(sounds[i].start - previousEnd);
      EXPECT_GE(gap, 30 * SamplesPerMs() - SamplesPerMs());
      extraSilence += gap - 30 * SamplesPerMs();
    }
  }
  EXPECT_NEAR(extraSilence, static_cast<double>(late), cases.size() * SamplesPerMs());
}

// What people hear, 20 Hz to 20 kHz, sounds; anything else is silence.
TEST_F(ToneServiceDiskTest, TheAudibleRangeIs20HzUpTo20kHz) {
  struct Case {
    std::int64_t hertz;
    bool heard;
  };
  const std::vector<Case> cases = {
      {19, false}, {20, true}, {19999, true}, {20000, false}, {23999, false}};
  for (const Case& c : cases) {
    tones_->Beep(c.hertz, 60);
    tones_->Beep(0, 30);
  }
  const AudioCapture capture = Listen();
  const std::vector<Sound> sounds = capture.Sounds(0.05f);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_NEAR(capture.Hertz(sounds[0]), 20.0, 0.5);
  EXPECT_NEAR(capture.Hertz(sounds[1]), 19999.0, 20.0);
}

// Band-limited: nothing but the tone's own odd harmonics, at any frequency
// people hear. Each tone is measured whole, fades included, through a
// Blackman-Harris window; the strongest component away from the harmonics
// must stay 90 dB below the fundamental (the window's own leakage lies a few
// dB lower). (A square wave made of plain steps folds its harmonics above
// 24 kHz back down at -17 to -36 dBc.)
TEST_F(ToneServiceDiskTest, TonesHoldNothingButTheirOddHarmonics) {
  struct Case {
    std::int64_t hertz;
    std::int32_t ms;  // 24 periods at least, so the harmonics stand apart
  };
  const std::vector<Case> cases = {{20, 1200},   {100, 240},   {440, 120},  {1000, 120},
                                   {3001, 120},  {5000, 120},  {7777, 120}, {10000, 120},
                                   {15000, 120}, {19500, 120}, {19999, 120}};
  for (const Case& c : cases) {
    tones_->Beep(c.hertz, c.ms);
    tones_->Beep(0, 30);
  }
  const AudioCapture capture = Listen();
  const auto& x = capture.Samples();
  std::size_t at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hertz) + " Hz");
    while (at < x.size() && x[at] == 0.0f) ++at;  // a tone's first sample is its first non-zero
    const std::size_t n = static_cast<std::size_t>(c.ms) * static_cast<std::size_t>(rate_) / 1000;
    ASSERT_LE(at + n, x.size());
    const std::vector<float> tone(x.begin() + static_cast<std::ptrdiff_t>(at),
                                  x.begin() + static_cast<std::ptrdiff_t>(at + n));
    EXPECT_LT(testing::WorstAliasDbc(tone, static_cast<double>(c.hertz), rate_), -90.0);
    at += n + static_cast<std::size_t>(rate_ / 1000) * 2;  // past the fade out
  }
}

TEST_F(ToneServiceDiskTest, RepeatedTonesJoinWithoutAGap) {
  const int count = 25;
  const Run run = ListenToOneRun([&](ToneService& tones) {
    for (int i = 0; i < count; ++i) tones.Beep(600, 40);
  });
  ExpectOneRun(run, count * 40 * SamplesPerMs());
  if (run.gapSamples > 0) return;  // the wave checks below need one run
  const AudioCapture& capture = run.capture;
  const Sound sound = capture.Sounds()[0];
  // One continuous wave: every half period is 40 samples long.
  const std::vector<double> crossings = capture.ZeroCrossings(sound);
  ASSERT_GT(crossings.size(), 1000u);
  for (std::size_t i = 1; i < crossings.size(); ++i) {
    ASSERT_NEAR(crossings[i] - crossings[i - 1], rate_ / 1200.0, 0.5) << "at crossing " << i;
  }
  // ... at full level throughout: even one sample with nothing queued would
  // start a fade, and a restarted phase would bend a half period. Every
  // half period past the fades carries the same energy.
  const auto& x = capture.Samples();
  std::vector<double> energies;
  for (std::size_t i = 2; i + 2 < crossings.size(); ++i) {
    const auto from = static_cast<std::size_t>(std::ceil(crossings[i - 1]));
    const auto to = static_cast<std::size_t>(std::ceil(crossings[i]));
    double e = 0;
    for (std::size_t j = from; j < to; ++j) e += double{x[j]} * x[j];
    energies.push_back(e / static_cast<double>(to - from));
  }
  std::vector<double> sorted = energies;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  for (std::size_t i = 0; i < energies.size(); ++i) {
    ASSERT_NEAR(energies[i] / median, 1.0, 0.03) << "half period " << i;
  }
}

TEST_F(ToneServiceDiskTest, ShortTonesJoinToo) {
  // 1 ms tones, shorter than the device buffer.
  const Run run = ListenToOneRun([](ToneService& tones) {
    for (int i = 0; i < 200; ++i) tones.Beep(1000, 1);
  });
  ExpectOneRun(run, 200 * SamplesPerMs());
  const std::vector<Sound> sounds = run.capture.Sounds();
  ASSERT_FALSE(sounds.empty());
  EXPECT_NEAR(run.capture.Hertz(sounds[0]), 1000.0, 10.0);
}

TEST_F(ToneServiceDiskTest, AChangeOfFrequencyKeepsThePhase) {
  // Tone lengths that end mid-period, where a restarted phase would show.
  const Run run = ListenToOneRun([](ToneService& tones) {
    for (int i = 0; i < 10; ++i) {
      tones.Beep(600, 23);
      tones.Beep(1000, 17);
    }
  });
  ExpectOneRun(run, 400 * SamplesPerMs());
  if (run.gapSamples > 0) return;  // a late caller's silence restarts the phase
  const AudioCapture& capture = run.capture;
  const std::vector<Sound> sounds = capture.Sounds();
  // Half periods are 40 samples at 600 Hz and 24 at 1000 Hz; one spanning a
  // change lies between the two.
  const std::vector<double> crossings = capture.ZeroCrossings(sounds[0]);
  for (std::size_t i = 1; i < crossings.size(); ++i) {
    const double halfPeriod = crossings[i] - crossings[i - 1];
    ASSERT_GE(halfPeriod, 24 - 0.5) << "at crossing " << i;
    ASSERT_LE(halfPeriod, 40 + 0.5) << "at crossing " << i;
  }
}

TEST_F(ToneServiceDiskTest, SoundFadesInAndOut) {
  tones_->Beep(1000, 50);
  const AudioCapture capture = Listen();
  const std::vector<Sound> sounds = capture.Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  const auto& x = capture.Samples();
  std::size_t first = 0;
  while (x[first] == 0.0f) ++first;
  std::size_t last = x.size() - 1;
  while (x[last] == 0.0f) --last;
  // The level takes about 1 ms to rise and to fall: half of it lies
  // outside the sound's half-level edges on each side.
  const double rise = capture.Milliseconds(static_cast<double>(sounds[0].start - first));
  const double fall =
      capture.Milliseconds(static_cast<double>(last + 1 - (sounds[0].start + sounds[0].length)));
  EXPECT_GE(rise, 0.3);
  EXPECT_LE(rise, 1.0);
  EXPECT_GE(fall, 0.3);
  EXPECT_LE(fall, 1.0);
  // No jump at either end.
  EXPECT_LT(std::fabs(x[first]), 0.02f);
  EXPECT_LT(std::fabs(x[last]), 0.02f);
}

// Frequencies that cannot be played are silence of the tone's length: 50 ms
// between two audible tones.
TEST_F(ToneServiceDiskTest, UnplayableFrequenciesAreSilenceOfTheirLength) {
  const std::vector<std::int64_t> unplayable = {0,
                                                -440,
                                                1,
                                                19,
                                                20000,
                                                24000,
                                                100000,
                                                std::numeric_limits<std::int64_t>::min(),
                                                std::numeric_limits<std::int64_t>::max()};
  for (std::int64_t hertz : unplayable) {
    tones_->Beep(1000, 20);
    tones_->Beep(hertz, 50);
  }
  tones_->Beep(1000, 20);
  const std::uint64_t late = tones_->GapSamples();
  const AudioCapture capture = Listen();
  const std::vector<Sound> sounds = capture.Sounds();
  ASSERT_EQ(sounds.size(), unplayable.size() + 1);
  double extraSilence = 0;
  for (std::size_t i = 0; i < unplayable.size(); ++i) {
    SCOPED_TRACE(std::to_string(unplayable[i]) + " Hz");
    // Never shorter than asked; longer only by silence a late caller left.
    const std::size_t end = sounds[i].start + sounds[i].length;
    const double gap = static_cast<double>(sounds[i + 1].start - end);
    EXPECT_GE(gap, 50 * SamplesPerMs() - SamplesPerMs());
    extraSilence += gap - 50 * SamplesPerMs();
    EXPECT_NEAR(static_cast<double>(sounds[i].length), 20 * SamplesPerMs(), SamplesPerMs());
  }
  EXPECT_NEAR(extraSilence, static_cast<double>(late), unplayable.size() * SamplesPerMs());
}

TEST_F(ToneServiceDiskTest, ASilentToneAloneWritesOnlyZeros) {
  const Clock::time_point start = Clock::now();
  tones_->Beep(0, 100);
  const double blocked = MsSince(start);
  EXPECT_GE(blocked, 100 - 3 * BufferMs() - 1);
  const AudioCapture capture = Listen();
  EXPECT_EQ(capture.Peak(), 0.0f);
  EXPECT_GE(capture.Samples().size(), static_cast<std::size_t>(95 * SamplesPerMs()));
}

// How long the call blocks. A tone from silence starts at the next device
// buffer and the call returns two buffers before its end; in a loop each call
// takes its tone's length. Lower bounds are tight (a call must never return
// early); upper bounds are generous, for a busy machine.
TEST_F(ToneServiceDiskTest, TheCallBlocksForTheTonesLength) {
  struct Case {
    std::int64_t hertz;
    std::int32_t ms;
  };
  for (const Case& c : std::vector<Case>{{1000, 100}, {440, 40}, {0, 60}, {100000, 30}}) {
    SCOPED_TRACE(std::to_string(c.hertz) + " Hz for " + std::to_string(c.ms) + " ms");
    const Clock::time_point start = Clock::now();
    tones_->Beep(c.hertz, c.ms);
    const double blocked = MsSince(start);
    EXPECT_GE(blocked, c.ms - 3 * BufferMs() - 1);
    EXPECT_LE(blocked, c.ms + 500);
    // Let it end, so that the next case starts from silence again.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }

  const int count = 10;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) tones_->Beep(800, 50);
  const double blocked = MsSince(start);
  EXPECT_GE(blocked, count * 50 - 3 * BufferMs() - 1);
  EXPECT_LE(blocked, count * 50 + 1000);
}

TEST_F(ToneServiceDiskTest, LengthsOfZeroOrLessReturnAtOnce) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < 1000; ++i) {
    tones_->Beep(1000, 0);
    tones_->Beep(1000, -5);
    tones_->Beep(1000, std::numeric_limits<std::int32_t>::min());
  }
  EXPECT_LT(MsSince(start), 500.0);
  EXPECT_EQ(Listen().Peak(), 0.0f);
}

TEST_F(ToneServiceDiskTest, InterruptCutsTheToneShortAndSilencesLaterOnes) {
  Clock::time_point start = Clock::now();
  std::thread player([this] { tones_->Beep(440, 5000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  tones_->Interrupt();
  player.join();
  EXPECT_LT(MsSince(start), 2500.0);

  start = Clock::now();
  tones_->Beep(440, 2000);
  EXPECT_LT(MsSince(start), 1000.0);

  const AudioCapture capture = Listen();
  const std::vector<Sound> sounds = capture.Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_LT(capture.Milliseconds(static_cast<double>(sounds[0].length)), 2500.0);
  // Cut short with a fade, not a click.
  const auto& x = capture.Samples();
  std::size_t last = x.size() - 1;
  while (x[last] == 0.0f) --last;
  EXPECT_LT(std::fabs(x[last]), 0.02f);
}

// A tone from silence is rendered within its own call: the mark moves into
// the call's span for each sounding tone, and stays put for a silent one.
TEST_F(ToneServiceDiskTest, LastToneBeganMarksTheFirstRenderedSampleOfEachSoundingTone) {
  EXPECT_EQ(tones_->LastToneBegan(), Clock::time_point{});
  Clock::time_point previous{};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Clock::time_point called = Clock::now();
    tones_->Beep(1000, 60);
    const Clock::time_point returned = Clock::now();
    const Clock::time_point began = tones_->LastToneBegan();
    EXPECT_GT(began, previous);
    EXPECT_GE(began, called);
    EXPECT_LE(began, returned);
    previous = began;

    tones_->Beep(0, 40);
    tones_->Beep(100000, 40);  // unplayable: silence too
    EXPECT_EQ(tones_->LastToneBegan(), began) << "a silent tone moved the mark";
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

TEST_F(ToneServiceDiskTest, CallersOnSeveralThreadsTakeTurns) {
  std::thread other([this] {
    for (int i = 0; i < 5; ++i) tones_->Beep(1000, 20);
  });
  for (int i = 0; i < 5; ++i) tones_->Beep(500, 20);
  other.join();
  const AudioCapture capture = Listen();
  std::size_t total = 0;
  for (const Sound& s : capture.Sounds()) total += s.length;
  // Every tone played whole, none on top of another.
  EXPECT_NEAR(static_cast<double>(total), 200 * SamplesPerMs(), 10 * SamplesPerMs());
}

// Stop: a tone queued but not begun is dropped and its call returns at once;
// the tone in progress plays to its end. The drop comes right after the
// first call returned, while the second tone waits in the queue. On a
// starved machine the second may have begun by then (it is then the tone in
// progress and plays whole); such a try proves nothing and is made again.
TEST_F(ToneServiceDiskTest, DropPendingTonesEndsTheSoundWithTheToneInProgress) {
  for (int attempt = 1; attempt <= 10; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    std::atomic<bool> firstReturned{false};
    std::atomic<bool> droppedYet{false};
    Clock::time_point dropped;
    double secondCallAfterDrop = 0;
    Clock::time_point firstBegan;  // read before the second tone is queued
    std::thread player([&] {
      tones_->Beep(600, 150);
      firstBegan = tones_->LastToneBegan();
      firstReturned = true;
      tones_->Beep(900, 150);
      while (!droppedYet) std::this_thread::yield();
      secondCallAfterDrop = MsSince(dropped);
    });
    while (!firstReturned) std::this_thread::yield();
    dropped = Clock::now();
    tones_->DropPendingTones();
    droppedYet = true;
    player.join();
    const bool secondBegan = tones_->LastToneBegan() != firstBegan;
    const AudioCapture capture = Listen();
    const std::vector<Sound> sounds = capture.Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    const double heardMs = capture.Milliseconds(static_cast<double>(sounds[0].length));
    if (!secondBegan) {
      EXPECT_NEAR(heardMs, 150.0, 1.0);
      EXPECT_NEAR(capture.Hertz(sounds[0]), 600.0, 6.0);
      // (Measured from before the drop, so it includes the drop itself.)
      EXPECT_LT(secondCallAfterDrop, 100.0) << "the dropped tone's call waited";
      return;
    }
    EXPECT_NEAR(heardMs, 300.0, 1.0);
    std::printf("the second tone had begun before the drop (busy machine?); trying again\n");
    Open(attempt);
  }
  FAIL() << "the queued tone sounded in every try: it is not dropped";
}

// The device failing mid-run (here: the disk driver's file may not grow past
// 0.3 s of sound, as a full disk): tones go on as silence of their length,
// the service says so once, and nothing hangs.
TEST_F(ToneServiceDiskTest, AFailingDeviceLeavesSilentTiming) {
  tones_.reset();
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = static_cast<rlim_t>(rate_) * sizeof(float) * 3 / 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ::testing::internal::CaptureStderr();
  tones_.emplace();
  const int count = 30;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) tones_->Beep(1000, 50);
  const double took = MsSince(start);
  tones_.reset();
  const std::string err = ::testing::internal::GetCapturedStderr();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  // Paced as if heard (the lost device's last buffers may go unwaited);
  // the upper bound allows for noticing a device that stands still.
  EXPECT_GE(took, count * 50 - 30.0);
  EXPECT_LE(took, count * 50 + 3000.0);
  // (SDL's disk driver adds lines of its own.)
  const std::size_t said = err.find("zintrel: ");
  ASSERT_NE(said, std::string::npos) << err;
  EXPECT_EQ(err.find("zintrel: ", said + 1), std::string::npos) << "said once only: " << err;
  EXPECT_EQ(err.compare(said, 43, "zintrel: the audio device stopped playing; "), 0) << err;
}

}  // namespace
}  // namespace zintrel
