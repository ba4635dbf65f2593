// The platform of a Windows desktop: the pointer from Raw Input through the
// shared pointer pipeline, the shared tone service, std::thread workers, the
// shell.

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/RealPlatform.h"
#include "platform/WorkerThreads.h"
#include "platform/audio/ToneService.h"
#include "platform/pipeline/PointerPipeline.h"
#include "platform/win/RawInputSource.h"
#include "platform/win/Shell.h"
#include "platform/win/Timing.h"

namespace zintrel::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;
// Taken during static initialisation, i.e. at process start.
const SteadyClock::time_point g_processStart = SteadyClock::now();

std::uint32_t ClockReading() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - g_processStart)
          .count();
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

}  // namespace

struct RealPlatform::Impl {
  // Declared before the pipeline: ends after it (the pipeline's destructor
  // stops it first).
  win::RawInputSource source;
  PointerPipeline pipeline{ClockReading};
  std::once_flag sourceStopped;
  ToneService tones;
  // The system timer at 1 ms while the engine runs, and only then.
  std::mutex fineMutex;
  std::optional<win::FineTimer> fine;
  WorkerThreads workers;
};

RealPlatform::RealPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RealPlatform::~RealPlatform() {
  JoinWorkers();
  std::call_once(impl_->sourceStopped, [this] { impl_->pipeline.Stop(); });
}

std::unique_ptr<RealPlatform> RealPlatform::Create(const char* display, std::string& error) {
  return Create(display, nullptr, error);
}

std::unique_ptr<RealPlatform> RealPlatform::Create(const char* /*display*/,
                                                   std::unique_ptr<PointerSource> /*bridge*/,
                                                   std::string& /*error*/) {
  auto impl = std::make_unique<Impl>();
  // Where Raw Input cannot be had at all the pipeline polls from the start;
  // where it proves deaf later the source tells the pipeline so.
  impl->pipeline.Start(impl->source);
  return std::unique_ptr<RealPlatform>(new RealPlatform(std::move(impl)));
}

bool RealPlatform::GetCursorPos(Point& out) { return impl_->pipeline.Read(out); }

bool RealPlatform::SetCursorPos(std::int32_t x, std::int32_t y) {
  return impl_->pipeline.Warp({x, y});
}

ScreenSize RealPlatform::GetPrimaryScreenSize() { return impl_->pipeline.PrimarySize(); }

// Windows has no display connection to lose.
void RealPlatform::SetDisplayLostHandler(void (*)(const char*)) {}

std::uint32_t RealPlatform::Clock() { return ClockReading(); }

void RealPlatform::Sleep(std::uint32_t ms) { win::PreciseSleep(ms); }

void RealPlatform::Beep(std::int64_t hertz, std::int32_t milliseconds) {
  impl_->tones.Beep(hertz, milliseconds);
}

void RealPlatform::ExpectTone() { impl_->tones.ExpectTone(); }

void RealPlatform::DropPendingTones() { impl_->tones.DropPendingTones(); }

void RealPlatform::EngineRunning(bool running) {
  const std::lock_guard lock(impl_->fineMutex);
  if (running && !impl_->fine) {
    impl_->fine.emplace();
  } else if (!running) {
    impl_->fine.reset();
  }
}

void RealPlatform::StartThread(std::function<void()> work) {
  impl_->workers.Start([] { win::NameThisThread(L"zintrel-worker"); }, std::move(work));
}

void RealPlatform::LetGoOfThreads() {
  std::call_once(impl_->sourceStopped, [this] { impl_->pipeline.Stop(); });
  impl_->workers.DetachAll();
}

void RealPlatform::JoinWorkers() {
  impl_->pipeline.End();
  impl_->tones.Interrupt();
  impl_->workers.JoinAll();
  EngineRunning(false);
}

bool RealPlatform::OpenUrl(const std::string& url) { return win::OpenWithShell(url); }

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

// The source tells of WM_DISPLAYCHANGE through the pipeline.
std::uint64_t RealPlatform::LayoutSerial() { return impl_->pipeline.LayoutSerial(); }

std::optional<std::uint64_t> RealPlatform::PointerTravel(std::uint32_t through, TravelRead how) {
  if (how == TravelRead::kPeek) return impl_->pipeline.Peek(through);
  return impl_->pipeline.Total(through, how == TravelRead::kConfirm);
}

void RealPlatform::WaitForWake(const WaitMark& since, std::uint32_t ms) {
  impl_->pipeline.WaitForWake(since, ms);
}

bool RealPlatform::WatchesPointerEvents() const { return impl_->pipeline.Live(); }

}  // namespace zintrel::platform
