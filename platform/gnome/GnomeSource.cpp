#include "platform/gnome/GnomeSource.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>

#include "platform/gnome/SessionBus.h"
#include "platform/gnome/ShellExtension.h"

namespace zintrel::platform {
namespace {

using gnome::CallSync;
using gnome::kBridgeInterface;
using gnome::kBridgeName;
using gnome::kBridgePath;

constexpr int kCallTimeoutMs = 1000;

}  // namespace

struct GnomeSource::Impl {
  GDBusConnection* bus = nullptr;
  // Set between Start and Stop; used on the source's thread only.
  PointerFeed* feed = nullptr;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::thread thread;
  std::mutex stopMutex;
  bool started = false;
  // The serial of the newest answer that read the pointer (Subscribe, Query,
  // Warp). A signal sent before it tells of an older place: once such an
  // answer has been given out, the signal is dropped.
  std::atomic<std::uint32_t> answered{0};

  void NoteAnswer(std::uint32_t serial) {
    std::uint32_t seen = answered.load();
    while (static_cast<std::int32_t>(serial - seen) > 0 &&
           !answered.compare_exchange_weak(seen, serial)) {
    }
  }
  bool Stale(std::uint32_t serial) const {
    return static_cast<std::int32_t>(serial - answered.load()) <= 0;
  }

  // Asks `method` for the pointer's place (and the serial it was read at).
  bool ReadPointer(const char* method, GVariant* args, Point& out) {
    GVariant* reply = Call(method, args, "(iiu)");
    if (reply == nullptr) return false;
    std::uint32_t serial = 0;
    g_variant_get(reply, "(iiu)", &out.x, &out.y, &serial);
    g_variant_unref(reply);
    NoteAnswer(serial);
    return true;
  }

  ~Impl() {
    if (bus != nullptr) g_object_unref(bus);
    if (context != nullptr) g_main_context_unref(context);
  }

  // A call to the extension; the reply, or nullptr.
  GVariant* Call(const char* method, GVariant* args, const char* replyType) {
    std::string error;
    return CallSync(bus, kBridgeName, kBridgePath, kBridgeInterface, method, args, replyType,
                    kCallTimeoutMs, error);
  }

  static void OnSignal(GDBusConnection*, const char*, const char*, const char*, const char* member,
                       GVariant* params, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    const std::string_view name(member);
    Point p;
    std::uint32_t serial = 0;
    if (name == "Moved" && g_variant_is_of_type(params, G_VARIANT_TYPE("(iiu)"))) {
      g_variant_get(params, "(iiu)", &p.x, &p.y, &serial);
      if (!self->Stale(serial)) self->feed->Position(p);
    } else if (name == "PrimaryChanged" &&
               g_variant_is_of_type(params, G_VARIANT_TYPE("(iiiiu)"))) {
      std::int32_t w = 0, h = 0;
      g_variant_get(params, "(iiiiu)", &w, &h, &p.x, &p.y, &serial);
      // A layout change is never dropped: the positions before it are in
      // other coordinates.
      self->feed->LayoutChanged(p);
    }
  }

  // The extension went away (disabled, or the shell restarted).
  static void OnOwnerChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                             GVariant* params, gpointer data) {
    const char* newOwner = nullptr;
    g_variant_get(params, "(&s&s&s)", nullptr, nullptr, &newOwner);
    if (newOwner != nullptr && *newOwner == '\0') static_cast<Impl*>(data)->feed->Lost();
  }

  static void OnClosed(GDBusConnection*, gboolean, GError*, gpointer data) {
    static_cast<Impl*>(data)->feed->Lost();
  }

  // The source's thread: subscribes, then dispatches signals until Stop.
  void Run(std::promise<bool>& ready) {
    pthread_setname_np(pthread_self(), "zintrel-gnome");
    g_main_context_push_thread_default(context);
    // Signal subscriptions deliver in the thread-default context of the
    // thread that makes them: this one.
    const guint moved = g_dbus_connection_signal_subscribe(
        bus, kBridgeName, kBridgeInterface, nullptr, kBridgePath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &Impl::OnSignal, this, nullptr);
    const guint owner = g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", kBridgeName, G_DBUS_SIGNAL_FLAGS_NONE, &Impl::OnOwnerChanged, this,
        nullptr);
    const gulong closed = g_signal_connect(bus, "closed", G_CALLBACK(&Impl::OnClosed), this);

    Point p;
    const bool subscribed = ReadPointer("Subscribe", nullptr, p);
    if (subscribed) {
      feed->Position(p);
      ready.set_value(true);
      g_main_loop_run(loop);
    } else {
      ready.set_value(false);
    }

    g_signal_handler_disconnect(bus, closed);
    g_dbus_connection_signal_unsubscribe(bus, owner);
    g_dbus_connection_signal_unsubscribe(bus, moved);
    if (subscribed) {
      GVariant* done = Call("Unsubscribe", nullptr, nullptr);
      if (done != nullptr) g_variant_unref(done);
    }
    g_main_context_pop_thread_default(context);
  }
};

GnomeSource::GnomeSource(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GnomeSource::~GnomeSource() { Stop(); }

std::unique_ptr<GnomeSource> GnomeSource::Open(std::string& problem) {
  auto impl = std::make_unique<Impl>();
  // The connection tells of its own end ("closed") in the context that was
  // the thread's default when it was made: the source's, not the toolkit's.
  impl->context = g_main_context_new();
  g_main_context_push_thread_default(impl->context);
  std::string error;
  impl->bus = gnome::ConnectSessionBus(error);
  g_main_context_pop_thread_default(impl->context);
  if (impl->bus == nullptr) {
    problem = "GNOME Shell cannot be reached: " + error;
    return nullptr;
  }
  problem = gnome::EnsureExtension(impl->bus);
  if (!problem.empty()) return nullptr;
  return std::unique_ptr<GnomeSource>(new GnomeSource(std::move(impl)));
}

bool GnomeSource::Start(PointerFeed& feed) {
  Impl& d = *impl_;
  const std::lock_guard lock(d.stopMutex);
  if (d.started) return false;
  d.feed = &feed;
  d.loop = g_main_loop_new(d.context, FALSE);
  std::promise<bool> ready;
  auto subscribed = ready.get_future();
  d.thread = std::thread([&d, &ready] { d.Run(ready); });
  d.started = true;
  if (subscribed.get()) return true;
  d.thread.join();
  g_main_loop_unref(d.loop);
  d.loop = nullptr;
  d.started = false;
  return false;
}

void GnomeSource::Stop() {
  Impl& d = *impl_;
  const std::lock_guard lock(d.stopMutex);
  if (!d.started) return;
  // Quits the loop from inside it, so that a quit before the loop starts
  // running is not lost.
  g_main_context_invoke(
      d.context,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      d.loop);
  d.thread.join();
  g_main_loop_unref(d.loop);
  d.loop = nullptr;
  d.started = false;
}

bool GnomeSource::Query(Point& out) {
  Point p;
  if (!impl_->ReadPointer("Position", nullptr, p)) return false;
  out = p;
  return true;
}

bool GnomeSource::Warp(Point target, Point& landed) {
  return impl_->ReadPointer("Warp", g_variant_new("(ii)", target.x, target.y), landed);
}

ScreenSize GnomeSource::PrimarySize() {
  GVariant* reply = impl_->Call("Primary", nullptr, "(ii)");
  if (reply == nullptr) return {};
  ScreenSize size;
  g_variant_get(reply, "(ii)", &size.width, &size.height);
  g_variant_unref(reply);
  return size;
}

}  // namespace zintrel::platform
