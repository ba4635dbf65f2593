// The real zintrel in a headless KWin Wayland session, as a Plasma user
// meets it: a native Wayland window fills the screen, the pointer is driven
// through KWin's fake input, Zintrel follows it through its KWin script and
// wraps it through fake input granted by a .desktop file (no override of
// KWin's permission checks). Tones are heard at a private sound server.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/kwin/FakeInput.h"
#include "tests/app/DesktopTools.h"
#include "tests/app/RunningZintrel.h"
#include "tests/app/ZintrelProcess.h"
#include "tests/platform/PrivateXServer.h"
#include "tests/platform/kwin/PrivateKWin.h"
#include "tests/support/AudioCapture.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ProcessWakeUps.h"

namespace zintrel::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kSigterm = 128 + 15;
constexpr const char* kScriptName = "zintrel-pointer";
const std::string kPanel = "Zintrel v1.0";

class ZintrelInKWin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* binary = std::getenv("ZINTREL_BINARY");
    kwin_ = new PrivateKWin({binary != nullptr ? binary : "", "/proc/self/exe"});
    if (!kwin_->Ready()) return;
    std::string reason;
    driver_ = platform::FakeInput::Connect(reason).release();
    // The native window under the pointer everywhere.
    const std::string ready = kwin_->Dir() + "/native-window-mapped";
    window_ = ::fork();
    if (window_ == 0) {
      ::execl(ZINTREL_NATIVE_WINDOW, ZINTREL_NATIVE_WINDOW, ready.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 500 && !fs::exists(ready); ++i) std::this_thread::sleep_for(10ms);
    windowUp_ = fs::exists(ready);
  }
  static void TearDownTestSuite() {
    if (window_ > 0) {
      ::kill(window_, SIGKILL);
      ::waitpid(window_, nullptr, 0);
    }
    delete driver_;
    driver_ = nullptr;
    delete kwin_;
    kwin_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(kwin_->Ready()) << kwin_->Error();
    ASSERT_NE(driver_, nullptr) << "the test gets no fake input";
    ASSERT_TRUE(windowUp_) << "the native window did not come up";
  }

  static void Drive(int x, int y) { ASSERT_TRUE(driver_->MoveTo(x, y)); }

  // Waits up to `limit` for KWin's pointer to be at (x, y).
  static bool PointerComesTo(int x, int y, std::chrono::milliseconds limit = 3000ms) {
    int px = -1;
    int py = -1;
    for (const auto end = Clock::now() + limit; Clock::now() < end;) {
      if (kwin_->CursorPos(px, py) && px == x && py == y) return true;
    }
    ADD_FAILURE() << "the pointer is at " << px << ", " << py << ", not " << x << ", " << y;
    return false;
  }

  static PrivateKWin* kwin_;
  static platform::FakeInput* driver_;
  static pid_t window_;
  static bool windowUp_;
};
PrivateKWin* ZintrelInKWin::kwin_ = nullptr;
platform::FakeInput* ZintrelInKWin::driver_ = nullptr;
pid_t ZintrelInKWin::window_ = -1;
bool ZintrelInKWin::windowUp_ = false;

// 5 px every 10 ms at Interval 100 and Pitch 10: 50 px a window, 500 Hz.
constexpr int kStepPx = 5;
constexpr int kStepMs = 10;
constexpr int kSteps = 300;
constexpr long kGlideHertz = 500;

TEST_F(ZintrelInKWin, AGlideOverANativeWindowSoundsItsSpeedAndMovesTheReadOut) {
  PrivatePulse pulse;
  ASSERT_TRUE(pulse.Ready()) << pulse.Error();
  const int y = 40;  // above the panel
  Drive(100, y);
  RunningZintrel zintrel({"-AutoStartOnly", "-Interval", "100", "-Pitch", "10"});
  const std::string panel = WaitForVisibleWindow(kPanel, 20);
  ASSERT_NE(panel, "");
  EXPECT_TRUE(kwin_->ScriptLoaded(kScriptName));
  std::this_thread::sleep_for(1500ms);  // still windows: "halted"
  const std::string still = WindowPixels(panel);
  ASSERT_FALSE(still.empty());
  ASSERT_TRUE(pulse.StartRecording());

  // Three seconds there and back on a fixed schedule: a late step is made
  // up at once, so every window holds about 10 steps at any machine speed.
  // The read-out is looked at from another thread, so that the glide keeps
  // its pace.
  std::string moving;
  std::thread look([&] {
    std::this_thread::sleep_for(1500ms);
    moving = WindowPixels(panel);
  });
  const auto start = Clock::now();
  int x = 100;
  int direction = 1;
  for (int i = 1; i <= kSteps; ++i) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(i * kStepMs));
    if (x + direction * kStepPx > 1100 || x + direction * kStepPx < 100) direction = -direction;
    x += direction * kStepPx;
    Drive(x, y);
  }
  const double glideMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  look.join();
  // The last window, and tones a loaded machine plays late.
  std::this_thread::sleep_for(1500ms);
  const AudioCapture capture = pulse.StopRecording();
  EXPECT_EQ(zintrel.Terminate(), kSigterm);
  EXPECT_FALSE(kwin_->ScriptLoaded(kScriptName)) << "the script was left running in KWin";

  EXPECT_TRUE(moving != still) << "the speed read-out did not change while the pointer moved";
  // Each window that held the steady glide's 50 px sounds 500 Hz. A busy
  // machine makes late steps up in bursts and hears of some moves late (a
  // window then holds more, its neighbour less) and plays some tones late,
  // in pieces or not at all; what it keeps is the whole path. So the check
  // is the mean of what was heard, weighted by length, against the rate
  // really driven (the path over the time the glide took, 500 Hz when the
  // schedule held). A sanitizer build runs Zintrel several times slower, so
  // there only a factor of two is checked.
  double heardMs = 0;
  double hertzMs = 0;
  std::map<long, double> msByBand;  // for the message: band k is k x 100 Hz +- 50 Hz
  for (const Sound& s : capture.Sounds(0.05f)) {
    const double ms = capture.Milliseconds(static_cast<double>(s.length));
    if (ms < 5) continue;  // too short to tell a frequency
    heardMs += ms;
    hertzMs += capture.Hertz(s) * ms;
    msByBand[std::lround(capture.Hertz(s) / 100)] += ms;
  }
  ASSERT_GE(heardMs, 500) << "3 s of gliding sounded only " << heardMs << " ms";
  const double drivenHertz = kGlideHertz * (kSteps * kStepMs) / glideMs;
  std::string bands;
  for (const auto& [band, ms] : msByBand) {
    bands += " " + std::to_string(band * 100) + " Hz " + std::to_string(std::lround(ms)) + " ms;";
  }
  const double tolerance = ZINTREL_SANITIZED ? drivenHertz / 2.0 : drivenHertz / 5.0;
  EXPECT_NEAR(hertzMs / heardMs, drivenHertz, tolerance)
      << "heard " << heardMs << " ms:" << bands << " the glide took " << glideMs << " ms";
}

struct Push {
  const char* edge;
  int toX, toY;            // where the driver puts the pointer (KWin keeps it on the screen)
  int landingX, landingY;  // where the wrapper must leave it
};

TEST_F(ZintrelInKWin, APointerPushedAgainstAnEdgeComesBackInsideTheOppositeOne) {
  constexpr int w = PrivateKWin::kWidth;
  constexpr int h = PrivateKWin::kHeight;
  const Push pushes[] = {
      {"right", w + 100, 500, 1, 500},
      {"bottom", 700, h + 100, 700, 1},
      {"left", 0, 300, w - 2, 300},
      {"top", 900, 0, 900, h - 2},
  };
  DiskAudioFile audio("kwin-wrap");
  RunningZintrel zintrel({"-MakeNoSound", "1", "-AutoStartOnly"});
  ASSERT_NE(WaitForVisibleWindow(kPanel, 20), "");
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.edge);
    Drive(w / 2, h / 3);
    std::this_thread::sleep_for(50ms);
    Drive(push.toX, push.toY);
    PointerComesTo(push.landingX, push.landingY);
  }
  EXPECT_EQ(zintrel.Terminate(), kSigterm);
}

TEST_F(ZintrelInKWin, WithoutTheMenuEntrysGrantItFollowsButSaysItCannotWrap) {
  // A copy of the binary that no .desktop file names, with its script where
  // an installed one has it.
  const std::string prefix = kwin_->Dir() + "/ungranted";
  fs::create_directories(prefix + "/bin");
  fs::create_directories(prefix + "/share/zintrel/kwin");
  fs::copy_file(std::getenv("ZINTREL_BINARY"), prefix + "/bin/zintrel");
  fs::copy_file(fs::path(std::getenv("ZINTREL_SOURCE_DIR")) / "platform/kwin/pointer.js",
                prefix + "/share/zintrel/kwin/pointer.js");
  const std::string saved = std::getenv("ZINTREL_BINARY");
  ::setenv("ZINTREL_BINARY", (prefix + "/bin/zintrel").c_str(), 1);
  DiskAudioFile audio("kwin-ungranted");
  ZintrelProcess zintrel({"-MakeNoSound", "1", "-AutoStartOnly"});
  ::setenv("ZINTREL_BINARY", saved.c_str(), 1);
  ASSERT_NE(WaitForVisibleWindow(kPanel, 20), "");
  EXPECT_TRUE(kwin_->ScriptLoaded(kScriptName));
  Drive(PrivateKWin::kWidth + 100, 400);
  std::this_thread::sleep_for(500ms);
  PointerComesTo(PrivateKWin::kWidth - 1, 400);
  ::kill(zintrel.Pid(), SIGTERM);
  const auto end = zintrel.WaitEnd(10s);
  ASSERT_TRUE(end.has_value());
  const std::string err = zintrel.OwnStderr();
  EXPECT_NE(err.find("X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Wake-ups are counts of events and timers, not of time spent, so the
// comparison holds at any machine speed.
TEST_F(ZintrelInKWin, AStillPointerCostsNoMoreWakeUpsThanOnX11) {
  // At a sound server, where no stream is open while nothing sounds.
  PrivatePulse pulse;
  ASSERT_TRUE(pulse.Ready()) << pulse.Error();
  const auto stillWakeUps = [] {
    RunningZintrel zintrel({"-MakeNoSound", "1", "-AutoStartOnly"});
    if (WaitForVisibleWindow(kPanel, 20).empty()) return -1.0;
    std::this_thread::sleep_for(2s);
    const long before = WakeUps(zintrel.Pid());
    std::this_thread::sleep_for(4s);
    const long after = WakeUps(zintrel.Pid());
    zintrel.Terminate();
    return static_cast<double>(after - before) / 4.0;
  };
  Drive(200, 200);
  const double kwin = stillWakeUps();

  // The same on a private Xvfb, with no Wayland in the environment.
  const char* names[] = {"WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"};
  std::vector<std::string> saved;
  for (const char* n : names) saved.push_back(std::getenv(n) != nullptr ? std::getenv(n) : "");
  PrivateXServer xvfb("1280x720x24");
  ASSERT_TRUE(xvfb.Started());
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("XDG_SESSION_TYPE");
  ::unsetenv("XDG_CURRENT_DESKTOP");
  ::setenv("DISPLAY", xvfb.Display().c_str(), 1);
  const double x11 = stillWakeUps();
  for (std::size_t i = 0; i < saved.size(); ++i) ::setenv(names[i], saved[i].c_str(), 1);

  ASSERT_GE(kwin, 0);
  ASSERT_GE(x11, 0);
  RecordProperty("KWinWakeUpsPerSecond", std::to_string(kwin));
  RecordProperty("X11WakeUpsPerSecond", std::to_string(x11));
  std::printf("still pointer: %.1f wake-ups/s in KWin, %.1f on X11\n", kwin, x11);
  EXPECT_LE(kwin, x11 + 2.0);
}

}  // namespace
}  // namespace zintrel::testing
