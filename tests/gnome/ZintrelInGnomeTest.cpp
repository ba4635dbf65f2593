// The real zintrel in a headless GNOME Shell (Wayland; the panel on the
// shell's XWayland), the pointer driven as a device through mutter's remote
// desktop API, tones heard at a private PulseAudio server. Run through
// in_gnome_shell.sh with ZINTREL_SHELL_X11=1. The panel's read-out is not
// looked at here: screenshots of an XWayland window in the headless shell
// keep showing its first frame.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gnome/GnomeSource.h"
#include "platform/gnome/SessionBus.h"
#include "platform/gnome/ShellExtension.h"
#include "tests/app/DesktopTools.h"
#include "tests/app/RunningZintrel.h"
#include "tests/gnome/RemoteDesktopPointer.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ProcessWakeUps.h"

namespace zintrel::testing {
namespace {

using namespace std::chrono_literals;
using platform::Point;

const std::string kPanel = "Zintrel v1.0";
constexpr int kSigterm = 128 + 15;

// A pointer reader of the test's own: a subscriber of the extension, like
// Zintrel.
class PointerReader {
 public:
  PointerReader() {
    std::string problem;
    source_ = platform::GnomeSource::Open(problem);
    EXPECT_NE(source_, nullptr) << problem;
  }
  Point At() {
    Point p{-1, -1};
    if (source_) source_->Query(p);
    return p;
  }
  void Put(Point to) {
    Point landed;
    if (source_) source_->Warp(to, landed);
  }
  // Waits until the pointer is at `want`; where it is at the end.
  Point WaitAt(Point want, std::chrono::milliseconds limit = 3000ms) {
    Point at = At();
    for (auto end = std::chrono::steady_clock::now() + limit;
         !(at == want) && std::chrono::steady_clock::now() < end; at = At()) {
      std::this_thread::sleep_for(10ms);
    }
    return at;
  }

 private:
  // Subscribes as Zintrel does: Query and Warp answer subscribers only.
  struct NoFeed final : platform::PointerFeed {
    void Position(Point) override {}
    void Moved() override {}
    void LayoutChanged(Point) override {}
    void Lost() override {}
  };
  NoFeed feed_;
  std::unique_ptr<platform::GnomeSource> source_;

 public:
  bool Start() { return source_ && source_->Start(feed_); }
  void Stop() {
    if (source_) source_->Stop();
  }
};

struct BridgeState {
  unsigned subscribers = 0;
  bool watching = false;
};

BridgeState ReadState() {
  std::string error;
  GDBusConnection* bus = platform::gnome::ConnectSessionBus(error);
  BridgeState state;
  if (bus == nullptr) return state;
  GVariant* reply = platform::gnome::CallSync(
      bus, platform::gnome::kBridgeName, platform::gnome::kBridgePath,
      platform::gnome::kBridgeInterface, "State", nullptr, "(ub)", 2000, error);
  if (reply != nullptr) {
    gboolean watching = FALSE;
    g_variant_get(reply, "(ub)", &state.subscribers, &watching);
    state.watching = watching != FALSE;
    g_variant_unref(reply);
  }
  g_object_unref(bus);
  return state;
}

// A native Wayland window filling the screen, mapped when this returns.
class NativeWindow {
 public:
  NativeWindow() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      const std::string tool = std::string(ZINTREL_TEST_TOOLS) + "/gnome_native_window";
      execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char line[16] = {};
    pollfd ready{fds[0], POLLIN, 0};
    const ssize_t n = poll(&ready, 1, 30000) == 1 ? read(fds[0], line, sizeof line - 1) : 0;
    close(fds[0]);
    shown_ = n > 0 && std::string(line, static_cast<std::size_t>(n)) == "shown\n";
    std::this_thread::sleep_for(300ms);  // its first frame on the screen
  }
  ~NativeWindow() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool Shown() const { return shown_; }

 private:
  pid_t pid_ = -1;
  bool shown_ = false;
};

class ZintrelInGnome : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pointer_.error(), "");
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the shell's XWayland";
  }
  RemoteDesktopPointer pointer_;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

TEST_F(ZintrelInGnome, AGlideOverANativeWindowSoundsTravelTimesPitch) {
  PrivatePulse pulse;
  ASSERT_TRUE(pulse.Ready()) << pulse.Error();
  PointerReader reader;
  ASSERT_TRUE(reader.Start());
  reader.Put({40, 360});
  NativeWindow native;
  ASSERT_TRUE(native.Shown());
  RunningZintrel zintrel({"-AutoStartOnly", "-Interval", "100", "-Pitch", "10", "-WrapMouse", "0"});
  const std::string panel = WaitForVisibleWindow(kPanel, 30);
  ASSERT_NE(panel, "");
  std::this_thread::sleep_for(1500ms);  // still windows: "halted"
  ASSERT_TRUE(pulse.StartRecording());
  // 4 px every 10 ms over the native window: 40 px a 100 ms window, 400 Hz
  // at Pitch 10.
  constexpr int kMoves = 250;
  constexpr int kStepPx = 4;
  const auto took = pointer_.Glide(kStepPx, 0, kMoves, 10ms);
  std::this_thread::sleep_for(600ms);
  const AudioCapture capture = pulse.StopRecording();

  // What was really driven: a busy machine sends the moves late.
  const double tookMs = std::chrono::duration<double, std::milli>(took).count();
  const double drivenHz = 10.0 * kStepPx * kMoves / tookMs * 100.0;
  // The sound goes on while the pointer moves, at the travel of the last
  // 100 ms window times Pitch, so hertz / Pitch over each 100 ms of sound
  // adds up to the travel heard. On a loaded machine the
  // shell hands moves over in bursts (some windows twice the travel, some
  // none) and the recording breaks up (up to half of it lost was seen), so
  // the sum is held loosely; over a native window XWayland hears nothing.
  constexpr double kIntervalMs = 100;
  std::vector<double> hertz;
  double soundMs = 0;
  double travelHeard = 0;
  for (const Sound& s : capture.Sounds(0.05f)) {
    const double ms = capture.Milliseconds(static_cast<double>(s.length));
    soundMs += ms;
    if (const double hz = capture.Hertz(s); hz > 0) {
      hertz.insert(hertz.end(), static_cast<std::size_t>(std::lround(ms)), hz);
      travelHeard += hz / 10.0 * ms / kIntervalMs;
    }
  }
  const double travelDriven = static_cast<double>(kStepPx) * kMoves;
  std::printf(
      "glide %.0f ms (driven %.0f Hz): %.0f ms of sound, median %.0f Hz, %.0f of %.0f px "
      "heard\n",
      tookMs, drivenHz, soundMs, Median(hertz), travelHeard, travelDriven);
  // With both cores held by other work the headless shell, which renders in
  // software, hands moves over in clumps and the recording breaks up: 23 to
  // 32 % of the travel and 26 % of the glide's time were heard there, and as
  // little in a sanitizer build on a loaded machine. Over a native window
  // XWayland alone hears none of it, and no more than was driven may be heard.
  EXPECT_GT(soundMs, 0.1 * tookMs);
  EXPECT_GT(travelHeard, 0.1 * travelDriven);
  EXPECT_LT(travelHeard, 1.5 * travelDriven);
  reader.Stop();
  EXPECT_EQ(zintrel.Terminate(), kSigterm);
}

struct Push {
  const char* edge;
  Point from;     // put there first
  double dx, dy;  // then pushed past the edge
  Point landing;  // where the wrapper leaves it
};

TEST_F(ZintrelInGnome, APointerPushedAgainstEachEdgeComesBackInsideTheOppositeOne) {
  PrivatePulse pulse;
  ASSERT_TRUE(pulse.Ready()) << pulse.Error();
  RunningZintrel zintrel({"-MakeNoSound", "1", "-AutoStartOnly"});
  ASSERT_NE(WaitForVisibleWindow(kPanel, 30), "");
  PointerReader reader;
  ASSERT_TRUE(reader.Start());
  // The virtual monitor is 1280 x 720.
  const Push pushes[] = {
      {"right", {1200, 500}, 60, 0, {1, 500}},
      {"bottom", {700, 650}, 0, 60, {700, 1}},
      {"left", {80, 300}, -60, 0, {1278, 300}},
      {"top", {900, 70}, 0, -60, {900, 718}},
  };
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.edge);
    reader.Put(push.from);
    std::this_thread::sleep_for(100ms);
    // Two moves: the first stays short of the edge and the second ends on it,
    // so no move of the test can come after the wrap and carry the pointer on.
    for (int i = 0; i < 2; ++i) pointer_.Move(push.dx, push.dy);
    const Point at = reader.WaitAt(push.landing);
    EXPECT_EQ(at.x, push.landing.x);
    EXPECT_EQ(at.y, push.landing.y);
  }
  reader.Stop();
  EXPECT_EQ(zintrel.Terminate(), kSigterm);
}

TEST_F(ZintrelInGnome, AStillPointerWakesZintrelNoMoreThanOnX11AndExitUnsubscribes) {
  PrivatePulse pulse;
  ASSERT_TRUE(pulse.Ready()) << pulse.Error();
  RunningZintrel zintrel({"-AutoStartOnly"});
  ASSERT_NE(WaitForVisibleWindow(kPanel, 30), "");
  std::this_thread::sleep_for(2s);  // settled: the sound stream closed
  BridgeState state = ReadState();
  EXPECT_EQ(state.subscribers, 1u);
  EXPECT_TRUE(state.watching);

  const long before = WakeUps(zintrel.Pid());
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(5s);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perSecond = static_cast<double>(WakeUps(zintrel.Pid()) - before) / seconds;
  std::printf("still pointer: zintrel woke %.1f times a second\n", perSecond);
  // A running Zintrel on X11 wakes 18 times a second with the pointer still
  // (its safety reads and the panel's timers); polling would be thousands.
  // The sanitizers' runtimes add threads of their own that wake now and then.
  EXPECT_LE(perSecond, ZINTREL_SANITIZED ? 35.0 : 25.0);

  EXPECT_EQ(zintrel.Terminate(), kSigterm);
  state = ReadState();
  EXPECT_EQ(state.subscribers, 0u);
  EXPECT_FALSE(state.watching);
}

}  // namespace
}  // namespace zintrel::testing
