// What the KWin bridge costs, in a headless KWin of the bench's own:
//  - KWin's CPU per pointer move, with no Zintrel and with the bridge's
//    script loaded and reporting to a subscriber;
//  - how long a move takes to reach the subscriber (median, p99);
//  - the real zintrel's CPU and wake-ups with the pointer still and moving
//    at 1,000 moves a second (give the binary as the first argument).
// The bench drives the pointer itself through KWin's fake input.
//   kwin_bridge_bench [path/to/zintrel] [seconds per phase]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/platform/CpuTime.h"
#include "platform/kwin/FakeInput.h"
#include "platform/kwin/KWinSource.h"
#include "tests/platform/kwin/PrivateKWin.h"

namespace {

using Clock = std::chrono::steady_clock;
using zintrel::platform::Point;

// Move i of a glide goes to a position of its own: along rows of 1,200
// pixels from the top-left, one row down after each.
constexpr int kRowLength = 1200;
Point Step(int i) { return {1 + i % kRowLength, 100 + i / kRowLength}; }
int StepOf(Point p) { return (p.y - 100) * kRowLength + (p.x - 1); }

// When each move of the glide was first reported.
class StampingFeed : public zintrel::platform::PointerFeed {
 public:
  explicit StampingFeed(int moves) : arrivals_(static_cast<std::size_t>(moves)) {}
  void Position(Point p) override {
    const auto now = Clock::now();
    const int i = StepOf(p);
    const std::lock_guard lock(mutex_);
    if (p.x >= 1 && p.x <= kRowLength && i >= 0 && static_cast<std::size_t>(i) < arrivals_.size() &&
        arrivals_[static_cast<std::size_t>(i)] == Clock::time_point{}) {
      arrivals_[static_cast<std::size_t>(i)] = now;
    }
  }
  void Moved() override {}
  void LayoutChanged(Point) override {}
  void Lost() override {}
  std::vector<Clock::time_point> Arrivals() {
    const std::lock_guard lock(mutex_);
    return arrivals_;
  }

 private:
  std::mutex mutex_;
  std::vector<Clock::time_point> arrivals_;
};

// Drives `moves` moves, one every millisecond on a fixed schedule (a late
// step does not slow the rest), and gives when each was sent.
std::vector<Clock::time_point> Glide(zintrel::platform::FakeInput& driver, int moves) {
  std::vector<Clock::time_point> sent(static_cast<std::size_t>(moves));
  const auto start = Clock::now();
  for (int i = 0; i < moves; ++i) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(i));
    sent[static_cast<std::size_t>(i)] = Clock::now();
    driver.MoveTo(Step(i).x, Step(i).y);
  }
  return sent;
}

double CpuOf(pid_t pid) { return zintrel::bench::OtherProcessCpuSeconds(pid).value_or(0.0); }

long Switches(pid_t pid) {
  long total = 0;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.find("ctxt_switches:") != std::string::npos) {
        total += std::atol(line.substr(line.find(':') + 1).c_str());
      }
    }
  }
  return total;
}

struct Cost {
  double cpuPercent = 0;
  double wakeupsPerSecond = 0;
};

template <typename Work>
Cost Measure(pid_t pid, Work work) {
  const double c0 = CpuOf(pid);
  const long s0 = Switches(pid);
  const auto t0 = Clock::now();
  work();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  return {(CpuOf(pid) - c0) * 100.0 / seconds, static_cast<double>(Switches(pid) - s0) / seconds};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string zintrelPath = argc > 1 ? argv[1] : "";
  const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<std::string> granted = {"/proc/self/exe"};
  if (!zintrelPath.empty()) granted.push_back(zintrelPath);
  zintrel::testing::PrivateKWin kwin(granted);
  if (!kwin.Ready()) {
    std::fprintf(stderr, "kwin_bridge_bench: %s\n", kwin.Error().c_str());
    return 1;
  }
  std::string reason;
  auto driver = zintrel::platform::FakeInput::Connect(reason);
  if (!driver) {
    std::fprintf(stderr, "kwin_bridge_bench: %s\n", reason.c_str());
    return 1;
  }
  const int moves = 1000 * seconds;
  Glide(*driver, 500);  // KWin's first moves warm its caches

  const double k0 = CpuOf(kwin.KWinPid());
  Glide(*driver, moves);
  const double bare = (CpuOf(kwin.KWinPid()) - k0) / moves;

  StampingFeed feed(moves);
  auto source = zintrel::platform::MakeKWinSource(reason);
  if (!source || !source->Start(feed)) {
    std::fprintf(stderr, "kwin_bridge_bench: no KWin source: %s\n", reason.c_str());
    return 1;
  }
  driver->MoveTo(640, 50);
  const double k1 = CpuOf(kwin.KWinPid());
  const std::vector<Clock::time_point> sent = Glide(*driver, moves);
  const double subscribed = (CpuOf(kwin.KWinPid()) - k1) / moves;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the last reports
  source->Stop();
  source.reset();
  const std::vector<Clock::time_point> arrivals = feed.Arrivals();
  std::vector<double> latencies;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (arrivals[i] == Clock::time_point{}) continue;
    latencies.push_back(std::chrono::duration<double, std::milli>(arrivals[i] - sent[i]).count());
  }
  const int delivered = static_cast<int>(latencies.size());
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&](double q) {
    return latencies.empty() ? 0.0
                             : latencies[std::min(latencies.size() - 1,
                                                  static_cast<std::size_t>(q * latencies.size()))];
  };
  std::printf("KWin bridge (headless KWin 5.27, moves driven through fake input)\n");
  std::printf(
      "  KWin CPU per move: %.1f us with no subscriber, %.1f us with Zintrel's script "
      "(%.1f us for the bridge)\n",
      bare * 1e6, subscribed * 1e6, (subscribed - bare) * 1e6);
  std::printf(
      "  delivery from the driver's request to the subscriber: %d of %d moves, median "
      "%.3f ms, p99 %.3f ms\n",
      delivered, moves, at(0.5), at(0.99));

  if (zintrelPath.empty()) return 0;
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    ::execl(zintrelPath.c_str(), zintrelPath.c_str(), "-AutoStartOnly", "-MakeNoSound", "1",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const Cost still =
      Measure(child, [&] { std::this_thread::sleep_for(std::chrono::seconds(seconds)); });
  const Cost moving = Measure(child, [&] { Glide(*driver, moves); });
  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::printf(
      "  zintrel -AutoStartOnly: still %.2f %% CPU, %.1f wake-ups/s; moving at 1,000 "
      "moves/s %.2f %% CPU, %.1f wake-ups/s\n",
      still.cpuPercent, still.wakeupsPerSecond, moving.cpuPercent, moving.wakeupsPerSecond);
  return 0;
}
