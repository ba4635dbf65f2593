#include "platform/RealPlatform.h"

#include <pthread.h>
#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/WorkerThreads.h"
#include "platform/audio/ToneService.h"
#include "platform/desktop/Browser.h"
#include "platform/pipeline/PointerPipeline.h"
#include "platform/x11/X11PointerSource.h"
#include "platform/x11/XcbDesktop.h"

namespace zintrel::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;
// Taken during static initialisation, i.e. at process start.
const SteadyClock::time_point g_processStart = SteadyClock::now();

// The name every started thread carries (top -H, ps -L, /proc/PID/task).
constexpr const char* kWorkerThreadName = "zintrel-worker";

constexpr unsigned long kWorkerTimerSlackNs = 1000;

std::uint32_t ClockReading() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - g_processStart)
          .count();
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

}  // namespace

struct RealPlatform::Impl {
  std::unique_ptr<XcbDesktop> desktop;
  // Declared after the desktop and before the pipeline: ends before both
  // (the pipeline's destructor stops it first).
  std::unique_ptr<X11PointerSource> source;
  // A desktop's bridge, when the pointer is followed through one instead.
  std::unique_ptr<PointerSource> bridge;
  PointerPipeline pipeline{ClockReading};
  // The pipeline's source is stopped once, by whichever comes first: the
  // platform's end or a lost display's.
  std::once_flag sourceStopped;
  ToneService tones;
  WorkerThreads workers;
  void (*onDisplayLost)(const char*) = nullptr;

  // After a failed cursor or screen call.
  void CheckDisplay() {
    if (onDisplayLost != nullptr && desktop->ConnectionLost()) {
      onDisplayLost(desktop->DisplayName().c_str());
    }
  }
};

RealPlatform::RealPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RealPlatform::~RealPlatform() {
  JoinWorkers();
  // The source's thread feeds the pipeline and calls into the desktop: it
  // ends first.
  std::call_once(impl_->sourceStopped, [this] { impl_->pipeline.Stop(); });
}

std::unique_ptr<RealPlatform> RealPlatform::Create(const char* display, std::string& error) {
  return Create(display, nullptr, error);
}

std::unique_ptr<RealPlatform> RealPlatform::Create(const char* display,
                                                   std::unique_ptr<PointerSource> bridge,
                                                   std::string& error) {
  auto desktop = XcbDesktop::Connect(display, error);
  if (!desktop) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->desktop = std::move(desktop);
  if (bridge) {
    impl->bridge = std::move(bridge);
    impl->pipeline.Start(*impl->bridge);
  } else {
    impl->source = std::make_unique<X11PointerSource>(*impl->desktop, display);
    // Without XInput 2 the pipeline polls: every read asks the server.
    impl->pipeline.Start(*impl->source);
  }
  return std::unique_ptr<RealPlatform>(new RealPlatform(std::move(impl)));
}

bool RealPlatform::GetCursorPos(Point& out) {
  if (impl_->pipeline.Read(out)) return true;
  impl_->CheckDisplay();
  return false;
}

bool RealPlatform::SetCursorPos(std::int32_t x, std::int32_t y) {
  const bool moved = impl_->pipeline.Warp({x, y});
  if (!moved) impl_->CheckDisplay();
  return moved;
}

ScreenSize RealPlatform::GetPrimaryScreenSize() {
  const ScreenSize size = impl_->pipeline.PrimarySize();
  if (size == ScreenSize{}) impl_->CheckDisplay();
  return size;
}

void RealPlatform::SetDisplayLostHandler(void (*onLost)(const char* display)) {
  impl_->onDisplayLost = onLost;
}

std::uint32_t RealPlatform::Clock() { return ClockReading(); }

void RealPlatform::Sleep(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void RealPlatform::Beep(std::int64_t hertz, std::int32_t milliseconds) {
  impl_->tones.Beep(hertz, milliseconds);
}

void RealPlatform::ExpectTone() { impl_->tones.ExpectTone(); }

void RealPlatform::DropPendingTones() { impl_->tones.DropPendingTones(); }

// Sleeps and timed waits keep to the millisecond here without being asked.
void RealPlatform::EngineRunning(bool) {}

void RealPlatform::StartThread(std::function<void()> work) {
  impl_->workers.Start(
      [] {
        pthread_setname_np(pthread_self(), kWorkerThreadName);
        // The measuring threads pause 1 ms between polls while the pointer
        // moves; the default 50 us of timer slack alone would cost 5 % of them.
        prctl(PR_SET_TIMERSLACK, kWorkerTimerSlackNs);
      },
      std::move(work));
}

void RealPlatform::LetGoOfThreads() {
  // The source's thread only follows the pointer and never waits for a
  // worker, so it ends as soon as it is told.
  std::call_once(impl_->sourceStopped, [this] { impl_->pipeline.Stop(); });
  impl_->workers.DetachAll();
}

void RealPlatform::JoinWorkers() {
  impl_->pipeline.End();
  impl_->tones.Interrupt();
  impl_->workers.JoinAll();
}

bool RealPlatform::OpenUrl(const std::string& url) { return LaunchDefaultBrowser(url); }

WaitMark RealPlatform::Mark() { return impl_->pipeline.Mark(); }

void RealPlatform::WaitForPointer(const WaitMark& since, std::uint32_t ms) {
  impl_->pipeline.WaitForPointer(since, ms);
}

void RealPlatform::WaitForPointerOutside(const WaitMark& since, const Area& inside,
                                         std::uint32_t ms) {
  impl_->pipeline.WaitForPointerOutside(since, inside, ms);
}

void RealPlatform::WaitForSignal(const std::atomic<std::uint32_t>& signal, std::uint32_t seen) {
  // The writer notifies (engine/SharedState); process end is one such write.
  signal.wait(seen);
}

void RealPlatform::WakeWaiters() { impl_->pipeline.WakeWaiters(); }

std::uint64_t RealPlatform::LayoutSerial() {
  // A bridge tells of layout changes through the pipeline; the X server's
  // come from RandR.
  return impl_->bridge ? impl_->pipeline.LayoutSerial() : impl_->desktop->LayoutSerial();
}

std::optional<std::uint64_t> RealPlatform::PointerTravel(std::uint32_t through, TravelRead how) {
  if (how == TravelRead::kPeek) return impl_->pipeline.Peek(through);
  return impl_->pipeline.Total(through, how == TravelRead::kConfirm);
}

void RealPlatform::WaitForWake(const WaitMark& since, std::uint32_t ms) {
  impl_->pipeline.WaitForWake(since, ms);
}

bool RealPlatform::WatchesPointerEvents() const { return impl_->pipeline.Live(); }

}  // namespace zintrel::platform
