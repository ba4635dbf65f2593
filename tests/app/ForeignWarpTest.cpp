// Another program moving the pointer by warps (xdotool mousemove X Y, as
// keyboard pointer tools and scripts do) raises no motion event. The real
// binary must still hear such a glide at its speed, window by window, and
// wrap a pointer warped onto an edge within one window.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/DesktopTools.h"
#include "tests/app/RunningZintrel.h"
#include "tests/support/AudioCapture.h"

extern char** environ;

namespace zintrel::testing {
namespace {

using namespace std::chrono_literals;

const std::string kPanel = "Zintrel v1.0";
constexpr int kRate = 48000;  // what the tone service asks of the disk driver
constexpr int kIntervalMs = 100;
constexpr int kPitch = 10;
constexpr int kToneSamples = kIntervalMs / 2 * kRate / 1000;  // two tones a window
constexpr int kSigterm = 128 + 15;

// One xdotool process that warps the pointer `stepPx` to the right every
// `stepMs` along y = `y`, `steps` times: a glide that raises no motion
// event.
void WarpGlide(int y, int fromX, int stepPx, int stepMs, int steps) {
  std::vector<std::string> words{"xdotool", "mousemove", std::to_string(fromX), std::to_string(y)};
  const std::string pause = std::to_string(stepMs / 1000.0);
  for (int i = 1; i <= steps; ++i) {
    words.insert(words.end(), {"sleep", pause, "mousemove", std::to_string(fromX + i * stepPx),
                               std::to_string(y)});
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ), 0);
  ::waitpid(pid, nullptr, 0);
}

// Each window of the glide is heard as its own travel: 5 px every 10 ms is
// 50 px a window, 500 Hz. Seen only at a re-read every 2 s it would be one
// tone of some 1,000 px (10,000 Hz) and silence around it.
TEST(ForeignWarps, AWarpGlideIsHeardWindowByWindow) {
  DiskAudioFile audio("foreign-glide");
  MoveMouse({200, 60});
  RunningZintrel zintrel({"-Interval", std::to_string(kIntervalMs), "-Pitch",
                          std::to_string(kPitch), "-AutoStartOnly"});
  ASSERT_NE(WaitForVisibleWindow(kPanel, 20), "");
  std::this_thread::sleep_for(500ms);
  const auto start = std::chrono::steady_clock::now();
  WarpGlide(60, 200, 5, 10, 300);
  const double glideMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(zintrel.Terminate(), kSigterm);

  const AudioCapture capture = AudioCapture::Load(audio.Path(), kRate);
  std::vector<double> travels;
  for (const Sound& sound : capture.Sounds()) {
    for (std::size_t at = sound.start; at + kToneSamples <= sound.start + sound.length;
         at += kToneSamples) {
      travels.push_back(capture.Hertz(Sound{at, kToneSamples, sound.peak}) / kPitch);
    }
  }
  // The glide really drove 1,500 px in `glideMs`: the travel of a window is
  // that speed times its length (a busy machine stretches the glide).
  const double perWindow = 1500.0 * (kIntervalMs + 1) / glideMs;
  ASSERT_GE(travels.size(), 10u) << "the glide was not heard window by window";
  std::sort(travels.begin(), travels.end());
  const double median = travels[travels.size() / 2];
  EXPECT_NEAR(median, perWindow, perWindow * 0.35)
      << "driven " << perWindow << " px a window, heard " << median;
  EXPECT_LT(travels.back(), perWindow * 3) << "a warp was heard late, as one jump";
}

// A pointer warped onto an edge by another program is wrapped within about
// one window, not at the next 2 s re-read. Five times in a row, so a lucky
// re-read cannot pass it.
TEST(ForeignWarps, AnEdgeReachedByAWarpIsWrappedWithinAWindow) {
  DiskAudioFile audio("foreign-wrap");
  RunningZintrel zintrel(
      {"-MakeNoSound", "1", "-Interval", std::to_string(kIntervalMs), "-AutoStartOnly"});
  ASSERT_NE(WaitForVisibleWindow(kPanel, 20), "");
  const XY screen = ScreenSize();
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    MoveMouse({screen.x / 2, 300 + 10 * i});
    std::this_thread::sleep_for(150ms);
    const auto warped = std::chrono::steady_clock::now();
    MoveMouse({screen.x - 1, 300 + 10 * i});
    XY at = MouseAt();
    while (at.x != 1 && std::chrono::steady_clock::now() - warped < 3s) {
      std::this_thread::sleep_for(5ms);
      at = MouseAt();
    }
    const auto took = std::chrono::steady_clock::now() - warped;
    EXPECT_EQ(at.x, 1);
    // One window and a wrapper pass, with room for a busy machine; the
    // re-read would take up to 2 s.
    EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                        << " ms";
  }
  EXPECT_EQ(zintrel.Terminate(), kSigterm);
}

}  // namespace
}  // namespace zintrel::testing
