// The platform of a Windows desktop: the cursor through user32, Raw Input for
// quiet waits, the shared tone service, std::thread workers, the shell.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "platform/RealPlatform.h"
#include "platform/audio/ToneService.h"
#include "platform/win/RawInputSource.h"
#include "platform/win/Shell.h"
#include "platform/win/Timing.h"
#include "platform/win/WinCursor.h"

namespace zintrel::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point g_processStart = SteadyClock::now();

struct Worker {
  std::thread thread;
  std::atomic<bool> done{false};
};

}  // namespace

struct RealPlatform::Impl final : PointerFeed {
  win::RawInputSource source;
  // While `watching` is false marks always differ and every wait is a 1 ms
  // sleep: the callers poll.
  std::atomic<bool> watching{false};
  std::atomic<std::uint64_t> pointerSerial{0};
  std::atomic<std::uint64_t> layoutSerial{0};
  std::atomic<std::uint64_t> pollMarks{0};
  std::atomic<std::uint64_t> wakes{0};
  std::atomic<bool> ending{false};
  std::mutex waitMutex;
  std::condition_variable waitChanged;
  ToneService tones;
  std::mutex workersMutex;
  std::list<Worker> workers;

  void NotifyWaiters() {
    { const std::lock_guard lock(waitMutex); }
    waitChanged.notify_all();
  }

  void Position(Point) override {
    pointerSerial.fetch_add(1);
    NotifyWaiters();
  }
  void Moved() override { Position({}); }
  void LayoutChanged(Point) override {
    layoutSerial.fetch_add(1);
    Position({});
  }
  void Lost() override {
    watching.store(false);
    NotifyWaiters();
  }

  void ReapFinished() {
    for (auto it = workers.begin(); it != workers.end();) {
      if (it->done.load(std::memory_order_acquire)) {
        it->thread.join();
        it = workers.erase(it);
      } else {
        ++it;
      }
    }
  }
};

RealPlatform::RealPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RealPlatform::~RealPlatform() {
  JoinWorkers();
  impl_->source.Stop();
}

std::unique_ptr<RealPlatform> RealPlatform::Create(const char* /*display*/,
                                                   std::string& /*error*/) {
  auto impl = std::make_unique<Impl>();
  // Watching from the start, so that the first feed call finds it set.
  impl->watching.store(true);
  if (!impl->source.Start(*impl)) impl->watching.store(false);
  return std::unique_ptr<RealPlatform>(new RealPlatform(std::move(impl)));
}

bool RealPlatform::GetCursorPos(Point& out) { return impl_->source.Query(out); }

bool RealPlatform::SetCursorPos(std::int32_t x, std::int32_t y) {
  Point landed;
  const bool moved = impl_->source.Warp({x, y}, landed);
  impl_->Position(landed);
  return moved;
}

ScreenSize RealPlatform::GetPrimaryScreenSize() { return impl_->source.PrimarySize(); }

void RealPlatform::SetDisplayLostHandler(void (*)(const char*)) {}

std::uint32_t RealPlatform::Clock() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - g_processStart)
          .count();
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void RealPlatform::Sleep(std::uint32_t ms) { win::PreciseSleep(ms); }

void RealPlatform::Beep(std::int64_t hertz, std::int32_t milliseconds) {
  impl_->tones.Beep(hertz, milliseconds);
}

void RealPlatform::ExpectTone() { impl_->tones.ExpectTone(); }

void RealPlatform::DropPendingTones() { impl_->tones.DropPendingTones(); }

void RealPlatform::StartThread(std::function<void()> work) {
  std::lock_guard lock(impl_->workersMutex);
  impl_->ReapFinished();
  Worker& w = impl_->workers.emplace_back();
  w.thread = std::thread([&w, work = std::move(work)] {
    win::NameThisThread(L"zintrel-worker");
    work();
    w.done.store(true, std::memory_order_release);
  });
}

void RealPlatform::JoinWorkers() {
  impl_->ending.store(true);
  impl_->NotifyWaiters();
  impl_->tones.Interrupt();
  std::list<Worker> all;
  {
    std::lock_guard lock(impl_->workersMutex);
    all.splice(all.end(), impl_->workers);
  }
  for (Worker& w : all) {
    if (w.thread.joinable()) w.thread.join();
  }
}

bool RealPlatform::OpenUrl(const std::string& url) { return win::OpenWithShell(url); }

WaitMark RealPlatform::Mark() {
  Impl& d = *impl_;
  if (!d.watching.load()) return {d.pollMarks.fetch_add(1) + 1, d.wakes.load()};
  return {d.pointerSerial.load(), d.wakes.load()};
}

void RealPlatform::WaitForPointer(const WaitMark& since, std::uint32_t ms) {
  Impl& d = *impl_;
  if (!d.watching.load()) {
    if (!d.ending.load()) Sleep(std::min<std::uint32_t>(ms, 1));
    return;
  }
  const auto changed = [&] {
    return d.pointerSerial.load() != since.pointer || d.wakes.load() != since.wakes ||
           d.ending.load() || !d.watching.load();
  };
  std::unique_lock lock(d.waitMutex);
  if (ms == kWaitForever) {
    d.waitChanged.wait(lock, changed);
  } else {
    // Deadlines only while the engine runs: the system timer is fine for
    // just as long.
    const win::FineTimer fine;
    d.waitChanged.wait_for(lock, std::chrono::milliseconds(ms), changed);
  }
}

void RealPlatform::WaitForSignal(const std::atomic<std::uint32_t>& signal, std::uint32_t seen) {
  signal.wait(seen);
}

void RealPlatform::WakeWaiters() {
  impl_->wakes.fetch_add(1);
  impl_->NotifyWaiters();
}

std::uint64_t RealPlatform::LayoutSerial() { return impl_->layoutSerial.load(); }

bool RealPlatform::WatchesPointerEvents() const { return impl_->watching.load(); }

}  // namespace zintrel::platform
