#include "platform/x11/X11PointerSource.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/x11/XcbDesktop.h"
#include "platform/x11/XcbReply.h"

namespace zintrel::platform {
namespace {

constexpr const char* kThreadName = "zintrel-pointer";

// How often the pointer is read while no event says it moved: the last
// resort for a warp by another client, which raises no motion event, while
// no measuring window asks. Each read costs one round trip and a few context
// switches; 2 s keeps a still, running Zintrel under 20 wake-ups a second.
constexpr std::chrono::milliseconds kSafetyReadPeriod{2000};

// While the pointer moves the thread wakes once a millisecond: it takes all
// the events that came, the answer to the read it sent a millisecond ago,
// and sends the next read. A reply that waits for its own wake-up would
// double them.
constexpr std::chrono::nanoseconds kPace = std::chrono::milliseconds(1);
constexpr unsigned long kTimerSlackNs = 1000;

bool HasXInput2(xcb_connection_t* conn) {
  const xcb_query_extension_reply_t* xi = xcb_get_extension_data(conn, &xcb_input_id);
  if (xi == nullptr || !xi->present) return false;
  Reply<xcb_input_xi_query_version_reply_t> version(
      xcb_input_xi_query_version_reply(conn, xcb_input_xi_query_version(conn, 2, 2), nullptr));
  return version && version->major_version >= 2;
}

void SleepUntil(const timespec& when) {
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
  }
}

timespec Later(timespec t, std::chrono::nanoseconds by) {
  const auto ns = static_cast<long long>(t.tv_nsec) + by.count();
  t.tv_sec += static_cast<time_t>(ns / 1'000'000'000);
  t.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return t;
}

}  // namespace

struct X11PointerSource::Impl {
  XcbDesktop& desktop;
  std::string display;
  bool hasDisplay = false;
  xcb_connection_t* conn = nullptr;
  xcb_window_t root = XCB_NONE;
  std::uint8_t xinputOpcode = 0;
  std::uint8_t randrFirstEvent = 0;
  bool hasRandr = false;
  int stopPipe[2] = {-1, -1};
  std::atomic<bool> stopping{false};
  PointerFeed* feed = nullptr;
  std::thread thread;
  // Grows after every Query and Warp: a read of the thread's sent before
  // one of them finished may be older than what it told, and is dropped.
  // The thread holds `reporting` from its test of the barrier to the end
  // of its report, so no report of an older read lands after a Query or
  // Warp has returned.
  std::atomic<std::uint64_t> barrier{0};
  // When a Query last read the pointer (steady clock, in its own ticks).
  std::atomic<std::chrono::steady_clock::rep> lastQuery{0};
  std::mutex reporting;
  std::uint64_t layoutSeen = 0;  // the desktop's layout count at the last report

  Impl(XcbDesktop& d, const char* name) : desktop(d) {
    if (name != nullptr) {
      display = name;
      hasDisplay = true;
    }
  }

  ~Impl() { Close(); }

  void Close() {
    if (thread.joinable()) {
      stopping.store(true);
      const char byte = 0;
      [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &byte, 1);
      thread.join();
    }
    for (int& fd : stopPipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
    if (conn != nullptr) xcb_disconnect(conn);
    conn = nullptr;
  }

  bool Connect() {
    int screenNumber = 0;
    conn = xcb_connect(hasDisplay ? display.c_str() : nullptr, &screenNumber);
    if (xcb_connection_has_error(conn) != 0 || !HasXInput2(conn)) return false;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i) xcb_screen_next(&it);
    if (it.rem == 0) return false;
    root = it.data->root;

    xinputOpcode = xcb_get_extension_data(conn, &xcb_input_id)->major_opcode;
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    xcb_void_cookie_t selected = xcb_input_xi_select_events_checked(conn, root, 1, &mask.head);
    if (xcb_generic_error_t* err = xcb_request_check(conn, selected)) {
      std::free(err);
      return false;
    }
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(conn, &xcb_randr_id);
    if (randr != nullptr && randr->present) {
      Reply<xcb_randr_query_version_reply_t> version(
          xcb_randr_query_version_reply(conn, xcb_randr_query_version(conn, 1, 5), nullptr));
      if (version) {
        hasRandr = true;
        randrFirstEvent = randr->first_event;
        xcb_randr_select_input(
            conn, root,
            XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_RESOURCE_CHANGE);
      }
    }
    xcb_flush(conn);
    return xcb_connection_has_error(conn) == 0 && ::pipe2(stopPipe, O_CLOEXEC) == 0;
  }

  bool IsMotion(const xcb_generic_event_t& ev) const {
    if ((ev.response_type & 0x7f) != XCB_GE_GENERIC) return false;
    const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(ev);
    return ge.extension == xinputOpcode && ge.event_type == XCB_INPUT_RAW_MOTION;
  }

  bool IsLayout(const xcb_generic_event_t& ev) const {
    const int type = ev.response_type & 0x7f;
    return hasRandr && (type == randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                        type == randrFirstEvent + XCB_RANDR_NOTIFY);
  }

  // Tells the feed where the pointer is on the root, in Zintrel's
  // coordinates; a changed primary origin makes it a layout change.
  // False when a Query or Warp finished since the read was sent: the read
  // is dropped.
  bool Report(Point onRoot, std::uint64_t sentAt) {
    const Point origin = desktop.Origin();
    const std::uint64_t layout = desktop.LayoutSerial();
    const Point p{onRoot.x - origin.x, onRoot.y - origin.y};
    const std::lock_guard lock(reporting);
    if (barrier.load() != sentAt) return false;
    if (layout != layoutSeen) {
      layoutSeen = layout;
      feed->LayoutChanged(p);
    } else {
      feed->Position(p);
    }
    return true;
  }

  void Run() {
    pthread_setname_np(pthread_self(), kThreadName);
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs);
    pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    std::optional<unsigned int> inFlight;  // the sequence of the read sent
    std::uint64_t sentAt = 0;              // the barrier when it was sent
    bool moved = false;                    // motion since the read was sent
    bool again = false;                    // the last read was dropped: read again
    bool moving = false;                   // motion in the last millisecond
    bool paced = false;                    // woken by the 1 ms pace, not by an event
    auto safetyDue = std::chrono::steady_clock::now() + kSafetyReadPeriod;
    timespec tick{};
    clock_gettime(CLOCK_MONOTONIC, &tick);
    for (;;) {
      // Everything the server has sent, read off the socket at once.
      bool motion = false;
      bool layout = false;
      while (xcb_generic_event_t* ev = xcb_poll_for_event(conn)) {
        motion = motion || IsMotion(*ev);
        layout = layout || IsLayout(*ev);
        std::free(ev);
      }
      if (xcb_connection_has_error(conn) != 0) {
        feed->Lost();
        return;
      }
      // The origin is read afresh at the next report.
      if (layout) {
        desktop.ExpireOrigin();
        feed->ScreenChanged();
      }
      if (inFlight) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(conn, *inFlight, &reply, &error) != 0) {
          inFlight.reset();
          std::free(error);
          Reply<xcb_query_pointer_reply_t> pointer(static_cast<xcb_query_pointer_reply_t*>(reply));
          again = !pointer || !Report({pointer->root_x, pointer->root_y}, sentAt);
        }
      }
      moved = moved || motion || layout;
      moving = motion || layout;
      const auto now = std::chrono::steady_clock::now();
      if (!moved && !again && now >= safetyDue) {
        // Readers that ask the pointer themselves (the engine does at every
        // window's end while it runs) make the safety read needless.
        const std::chrono::steady_clock::time_point asked{
            std::chrono::steady_clock::duration{lastQuery.load()}};
        if (now - asked < kSafetyReadPeriod) safetyDue = asked + kSafetyReadPeriod;
      }
      if (!inFlight && (moved || again || now >= safetyDue)) {
        // The first motion after a still spell makes the known place stale
        // (readers ask the server until the answer comes); while the
        // pointer moves, the place read a millisecond ago stands.
        if (moved && !paced) feed->Moved();
        again = false;
        sentAt = barrier.load();
        inFlight = xcb_query_pointer(conn, root).sequence;
        xcb_flush(conn);
        moved = false;
        safetyDue = now + kSafetyReadPeriod;
      }
      paced = inFlight.has_value() || moving;
      if (paced) {
        // A read is on its way or the pointer is moving: come back in a
        // millisecond for all of it at once.
        tick = Later(tick, kPace);
        timespec current{};
        clock_gettime(CLOCK_MONOTONIC, &current);
        if (current.tv_sec > tick.tv_sec ||
            (current.tv_sec == tick.tv_sec && current.tv_nsec > tick.tv_nsec)) {
          tick = Later(current, kPace);
        }
        SleepUntil(tick);
        if (stopping.load()) return;
        continue;
      }
      // Still: sleep until the server says something.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(safetyDue - now);
      fds[0].revents = fds[1].revents = 0;
      if (::poll(fds, 2, static_cast<int>(wait.count())) < 0 && errno != EINTR) {
        feed->Lost();
        return;
      }
      if (fds[1].revents != 0) return;
      clock_gettime(CLOCK_MONOTONIC, &tick);
    }
  }
};

X11PointerSource::X11PointerSource(XcbDesktop& desktop, const char* display)
    : impl_(std::make_unique<Impl>(desktop, display)) {}

X11PointerSource::~X11PointerSource() { Stop(); }

bool X11PointerSource::Start(PointerFeed& feed) {
  Impl& d = *impl_;
  if (d.thread.joinable() || !d.Connect()) {
    d.Close();
    return false;
  }
  d.feed = &feed;
  Point first;
  d.layoutSeen = d.desktop.LayoutSerial();
  if (!d.desktop.GetCursorPos(first)) {
    d.Close();
    return false;
  }
  feed.Position(first);
  d.thread = std::thread([&d] { d.Run(); });
  return true;
}

void X11PointerSource::Stop() { impl_->Close(); }

bool X11PointerSource::Query(Point& out) {
  const bool read = impl_->desktop.GetCursorPos(out);
  if (read) impl_->lastQuery.store(std::chrono::steady_clock::now().time_since_epoch().count());
  const std::lock_guard lock(impl_->reporting);
  impl_->barrier.fetch_add(1);
  return read;
}

bool X11PointerSource::Warp(Point target, Point& landed) {
  const bool moved = impl_->desktop.Warp(target, landed);
  const std::lock_guard lock(impl_->reporting);
  impl_->barrier.fetch_add(1);
  return moved;
}

ScreenSize X11PointerSource::PrimarySize() { return impl_->desktop.GetPrimaryScreenSize(); }

}  // namespace zintrel::platform
