// Figures for the GNOME Shell bridge, in a running headless shell with
// Zintrel's extension:
//   gnome_bridge_bench drive SECONDS RATE    moves the pointer RATE times a
//       second (to and fro, 1 px each) for SECONDS; prints the moves made
//   gnome_bridge_bench latency COUNT RATE    subscribes as Zintrel does and
//       prints how long each move took from being sent to being told
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gnome/GnomeSource.h"
#include "tests/gnome/RemoteDesktopPointer.h"

namespace {

using Clock = std::chrono::steady_clock;
using zintrel::platform::Point;

// Keeps, for each move, the time the first position report matching that move arrived; a filled
// slot is not overwritten by later reports at the same x.
class TimingFeed final : public zintrel::platform::PointerFeed {
 public:
  explicit TimingFeed(std::size_t count) : arrived_(count) {}
  void Position(Point p) override {
    const auto now = Clock::now();
    const std::lock_guard lock(mutex_);
    // Moves go right 1 px each from x = 100: the move's number is x - 100.
    const int index = p.x - 101;
    if (index >= 0 && static_cast<std::size_t>(index) < arrived_.size() &&
        arrived_[static_cast<std::size_t>(index)] == Clock::time_point{}) {
      arrived_[static_cast<std::size_t>(index)] = now;
    }
  }
  void Moved() override {}
  void LayoutChanged(Point) override {}
  void Lost() override {}
  // Returns a copy made under the same lock Position takes.
  std::vector<Clock::time_point> Arrived() {
    const std::lock_guard lock(mutex_);
    return arrived_;
  }

 private:
  std::mutex mutex_;
  std::vector<Clock::time_point> arrived_;
};

// Paces moves against absolute times from the start, so a late wake does not push later moves
// back.
int Drive(double seconds, double rate) {
  zintrel::testing::RemoteDesktopPointer pointer;
  if (!pointer.error().empty()) {
    std::fprintf(stderr, "gnome_bridge_bench: %s\n", pointer.error().c_str());
    return 1;
  }
  const auto period = std::chrono::duration<double>(1.0 / rate);
  const auto start = Clock::now();
  long moves = 0;
  // The time check comes before the sleep, so with SECONDS 1 and RATE 10 the move due at 1.0 s is
  // still sent and 11 moves are counted.
  for (; Clock::now() - start < std::chrono::duration<double>(seconds); ++moves) {
    std::this_thread::sleep_until(start +
                                  std::chrono::duration_cast<Clock::duration>(period * moves));
    // Direction flips every 200 moves (0 to 199 right, 200 to 399 left), keeping the pointer
    // within 200 px of where it began.
    pointer.Send((moves / 200) % 2 == 0 ? 1 : -1, 0);
  }
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  pointer.Flush();
  std::printf("%ld moves in %.2f s\n", moves, took);
  return 0;
}

int Latency(int count, double rate) {
  std::string problem;
  auto source = zintrel::platform::GnomeSource::Open(problem);
  if (!source) {
    std::fprintf(stderr, "gnome_bridge_bench: %s\n", problem.c_str());
    return 1;
  }
  TimingFeed feed(static_cast<std::size_t>(count));
  if (!source->Start(feed)) return 1;
  Point landed;
  // Parks the pointer at x = 100, so move i should be reported at x = 101 + i.
  source->Warp({100, 400}, landed);
  zintrel::testing::RemoteDesktopPointer pointer;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<Clock::time_point> sent(static_cast<std::size_t>(count));
  const auto period = std::chrono::duration<double>(1.0 / rate);
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * i));
    sent[static_cast<std::size_t>(i)] = Clock::now();
    pointer.Send(1, 0);
  }
  // Leaves 500 ms for the last reports to arrive before stopping the source.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  source->Stop();
  const auto arrived = feed.Arrived();
  std::vector<double> ms;
  for (std::size_t i = 0; i < arrived.size(); ++i) {
    // Moves never reported at their own position are left out, so fewer than COUNT may be timed.
    if (arrived[i] == Clock::time_point{}) continue;
    ms.push_back(std::chrono::duration<double, std::milli>(arrived[i] - sent[i]).count());
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) {
    std::printf("0 of %d moves told\n", count);
    return 1;
  }
  // The p99 index is size × 99 / 100 capped at the last element: 10 samples give index 9, 200 give
  // 198.
  std::printf("%zu of %d moves told as their own position; latency median %.2f ms, p99 %.2f ms\n",
              ms.size(), count, ms[ms.size() / 2],
              ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "drive" && argc == 4) return Drive(std::atof(argv[2]), std::atof(argv[3]));
  if (mode == "latency" && argc == 4) return Latency(std::atoi(argv[2]), std::atof(argv[3]));
  // Any other mode or argument count prints the usage and exits with 2.
  std::fprintf(stderr, "usage: gnome_bridge_bench drive SECONDS RATE | latency COUNT RATE\n");
  return 2;
}
