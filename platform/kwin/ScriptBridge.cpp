/*
 * Runs Zintrel's end of the KWin script on a thread of its own, with a private GMainContext and
 * session-bus connection. Open creates the context, starts the thread and blocks on a promise
 * until Connect has either failed or seen the script's first Screen report; on success the thread
 * keeps iterating the context until the destructor sets `stopping` and wakes it. Moved and Screen
 * calls are accepted only from KWin's unique name and passed to the listener. NameOwnerChanged and
 * the connection's closed signal both end in ReportGone. Disconnect unloads the script unless KWin
 * is gone, then unregisters and closes the connection.
 */
#include "platform/kwin/ScriptBridge.h"

#include <gio/gio.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string_view>
#include <thread>

namespace zintrel::platform {
namespace {

// The name requested in Connect and the path the interface below is registered at.
constexpr const char* kBusName = "org.zintrel.Pointer";
constexpr const char* kObjectPath = "/org/zintrel/Pointer";
constexpr const char* kKWinName = "org.kde.KWin";
// How long KWin may take to load and start the script and send its first
// report (measured: 49-117 ms; a busy machine takes longer).
constexpr guint kFirstReportMs = 5000;
// Applies to every synchronous call made here; while one blocks, the bridge's thread dispatches no
// incoming report.
constexpr int kCallTimeoutMs = 3000;

// Screen carries the primary screen's rectangle followed by the pointer position, read by index in
// OnMethodCall.
constexpr const char* kIntrospection =
    "<node><interface name='org.zintrel.Pointer'>"
    "<method name='Moved'><arg type='i' name='x' direction='in'/>"
    "<arg type='i' name='y' direction='in'/></method>"
    "<method name='Screen'><arg type='i' name='x' direction='in'/>"
    "<arg type='i' name='y' direction='in'/><arg type='i' name='width' direction='in'/>"
    "<arg type='i' name='height' direction='in'/><arg type='i' name='pointerX' direction='in'/>"
    "<arg type='i' name='pointerY' direction='in'/></method>"
    "</interface></node>";

// A synchronous call to KWin; nullptr (and `error` set) when it failed.
GVariant* CallKWin(GDBusConnection* bus, const char* path, const char* iface, const char* method,
                   GVariant* args, const char* replyType, std::string& error) {
  GError* err = nullptr;
  // A null reply type leaves the reply's type unchecked.
  GVariant* reply =
      g_dbus_connection_call_sync(bus, kKWinName, path, iface, method, args,
                                  replyType != nullptr ? G_VARIANT_TYPE(replyType) : nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &err);
  if (reply == nullptr) {
    // A failure with no GError still yields a message, so callers can always build a reason from
    // `error`.
    error = err != nullptr ? err->message : "no answer";
    g_clear_error(&err);
  }
  return reply;
}

}  // namespace

struct ScriptBridge::Impl {
  std::string scriptPath;
  Listener* listener = nullptr;
  std::thread thread;
  GMainContext* context = nullptr;
  // Atomic because the destructor sets it from another thread while Run reads it.
  std::atomic<bool> stopping{false};
  GDBusConnection* bus = nullptr;
  GDBusNodeInfo* node = nullptr;
  guint objectId = 0;
  guint ownerWatch = 0;
  gulong closedHandler = 0;
  std::string kwinOwner;  // KWin's unique name: the only caller heard
  // Tells Disconnect the script must be unloaded.
  bool scriptLoaded = false;
  // Set by the first valid Screen; Moved calls before it are dropped.
  bool firstReport = false;
  // Once set, the listener gets no further calls.
  bool gone = false;

  // Both the owner watch and the closed signal can fire for one loss; the listener hears Gone
  // once.
  void ReportGone() {
    if (gone) return;
    gone = true;
    listener->Gone();
  }

  static void OnMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                           const gchar* method, GVariant* params, GDBusMethodInvocation* invocation,
                           gpointer data) {
    auto* self = static_cast<Impl*>(data);
    // Any other sender on the session bus is refused and never reaches the listener.
    if (sender == nullptr || self->kwinOwner != sender) {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.AccessDenied", "only KWin reports the pointer");
      return;
    }
    const std::string_view name(method);
    if (name == "Moved") {
      gint32 x = 0;
      gint32 y = 0;
      g_variant_get(params, "(ii)", &x, &y);
      // Dropping moves before the first Screen means the listener always has a screen before any
      // position.
      if (self->firstReport && !self->gone) self->listener->Moved(x, y);
    } else if (name == "Screen") {
      gint32 n[6] = {};
      g_variant_get(params, "(iiiiii)", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]);
      // A Screen with zero or negative width or height is dropped and does not count as the first
      // report, e.g. (0, 0, 0, 1080, 5, 5).
      if (n[2] > 0 && n[3] > 0 && !self->gone) {
        self->firstReport = true;
        self->listener->Screen({n[0], n[1], n[2], n[3]}, n[4], n[5]);
      }
    }
    // Every accepted call gets an empty reply, including unknown method names and dropped reports.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static void OnKWinOwner(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* params, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    const gchar* name = nullptr;
    const gchar* oldOwner = nullptr;
    const gchar* newOwner = nullptr;
    g_variant_get(params, "(&s&s&s)", &name, &oldOwner, &newOwner);
    // Only the loss of the unique name recorded in Connect counts; kwinOwner is never updated, so
    // a KWin that takes the name afresh is not accepted either.
    if (self->kwinOwner == oldOwner) self->ReportGone();
  }

  static void OnClosed(GDBusConnection*, gboolean, GError*, gpointer data) {
    static_cast<Impl*>(data)->ReportGone();
  }

  // Everything up to the script's first report, on the bridge's thread.
  Outcome Connect(std::string& reason) {
    // Failures up to the owner lookup mean no session bus or no KWin on it, hence kNoKWin; later
    // ones are kFailed with a reason. Early returns leave cleanup to Disconnect, which Run always
    // calls.
    GError* err = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &err);
    if (address == nullptr) {
      g_clear_error(&err);
      return Outcome::kNoKWin;
    }
    // A connection of Zintrel's own, not the toolkit's shared one, so that
    // its messages are dispatched here, on this thread.
    bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &err);
    g_free(address);
    if (bus == nullptr) {
      g_clear_error(&err);
      return Outcome::kNoKWin;
    }
    // The connection closing does not end the process; OnClosed reports it as Gone instead.
    g_dbus_connection_set_exit_on_close(bus, FALSE);

    GVariant* owner = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", kKWinName), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &err);
    if (owner == nullptr) {
      g_clear_error(&err);
      return Outcome::kNoKWin;
    }
    const gchar* unique = nullptr;
    g_variant_get(owner, "(&s)", &unique);
    // Copied before the unref, since `unique` points into the reply.
    kwinOwner = unique;
    g_variant_unref(owner);
    // Filtered on arg0, so only ownership changes of KWin's name arrive.
    ownerWatch = g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
        "/org/freedesktop/DBus", kKWinName, G_DBUS_SIGNAL_FLAGS_NONE, &Impl::OnKWinOwner, this,
        nullptr);
    closedHandler = g_signal_connect(bus, "closed", G_CALLBACK(&Impl::OnClosed), this);
    // Checked only once KWin is known to run, so a missing script is kFailed with a reason rather
    // than kNoKWin.
    if (scriptPath.empty()) {
      reason = "Zintrel's KWin script (share/zintrel/kwin/pointer.js) is not installed";
      return Outcome::kFailed;
    }

    node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // Static because the vtable must stay valid for as long as the object is registered.
    static const GDBusInterfaceVTable vtable = {&Impl::OnMethodCall, nullptr, nullptr, {}};
    // The introspection data holds a single interface.
    objectId = g_dbus_connection_register_object(bus, kObjectPath, node->interfaces[0], &vtable,
                                                 this, nullptr, &err);
    if (objectId == 0) {
      reason = std::string("the pointer bridge could not be set up: ") + err->message;
      g_clear_error(&err);
      return Outcome::kFailed;
    }
    // One Zintrel at a time: the script reports to this name only.
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", kBusName, 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &err);
    // Stays 0 when the call fails, so a failed request gets the same message as a name someone
    // else owns.
    guint32 result = 0;
    if (owned != nullptr) {
      g_variant_get(owned, "(u)", &result);
      g_variant_unref(owned);
    } else {
      g_clear_error(&err);
    }
    if (result != 1 /* PRIMARY_OWNER */) {
      reason = "another Zintrel is already following the pointer in this KDE session";
      return Outcome::kFailed;
    }

    std::string error;
    // A script of the same name left behind by a Zintrel that did not end
    // cleanly would keep KWin reporting to nobody, and blocks the load.
    if (GVariant* loaded = CallKWin(bus, "/Scripting", "org.kde.kwin.Scripting", "isScriptLoaded",
                                    g_variant_new("(s)", kScriptName), "(b)", error)) {
      gboolean isLoaded = FALSE;
      g_variant_get(loaded, "(b)", &isLoaded);
      g_variant_unref(loaded);
      // A failed isScriptLoaded call is ignored and the load goes ahead.
      if (isLoaded) UnloadScript();
    }
    GVariant* id = CallKWin(bus, "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                            g_variant_new("(ss)", scriptPath.c_str(), kScriptName), "(i)", error);
    if (id == nullptr) {
      reason = "KWin's scripting could not be reached (" + error + ")";
      return Outcome::kFailed;
    }
    gint32 scriptId = -1;
    g_variant_get(id, "(i)", &scriptId);
    g_variant_unref(id);
    // scriptLoaded stays false here, so Disconnect does not unload a script that never loaded.
    if (scriptId < 0) {
      reason = "KWin did not load Zintrel's script " + scriptPath;
      return Outcome::kFailed;
    }
    // From here on, every failure still leaves Disconnect to unload the script by name.
    scriptLoaded = true;
    // KWin 5 puts the script at /<id>, KWin 6 at /Scripting/Script<id>.
    GVariant* ran = nullptr;
    // The first path that answers `run` wins; when neither does, `error` holds the second failure.
    for (const std::string& object :
         {"/" + std::to_string(scriptId), "/Scripting/Script" + std::to_string(scriptId)}) {
      ran = CallKWin(bus, object.c_str(), "org.kde.kwin.Script", "run", nullptr, nullptr, error);
      if (ran != nullptr) break;
    }
    if (ran == nullptr) {
      reason = "KWin did not start Zintrel's script (" + error + ")";
      return Outcome::kFailed;
    }
    g_variant_unref(ran);

    // The script's first report, or give up.
    bool timedOut = false;
    // Attached to the same context the bus dispatches on, so each blocking iteration returns for a
    // report, the timeout or a loss.
    GSource* timer = g_timeout_source_new(kFirstReportMs);
    g_source_set_callback(
        timer,
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &timedOut, nullptr);
    g_source_attach(timer, context);
    while (!firstReport && !timedOut && !gone) g_main_context_iteration(context, TRUE);
    // Destroyed whether it fired or not, so a late firing cannot write to `timedOut` after Connect
    // returns.
    g_source_destroy(timer);
    g_source_unref(timer);
    // With firstReport set, the listener's Screen has already run, before Open returns.
    if (!firstReport) {
      reason = gone ? "KWin went away while Zintrel's script was loading"
                    : "Zintrel's KWin script did not report the pointer";
      return Outcome::kFailed;
    }
    return Outcome::kRunning;
  }

  // Unloads by name; the reply's value is ignored.
  void UnloadScript() {
    std::string error;
    if (GVariant* r = CallKWin(bus, "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                               g_variant_new("(s)", kScriptName), "(b)", error)) {
      g_variant_unref(r);
    }
  }

  void Disconnect() {
    if (bus == nullptr) return;
    // Once KWin is gone, the unload is not attempted.
    if (scriptLoaded && !gone) UnloadScript();
    if (objectId != 0) g_dbus_connection_unregister_object(bus, objectId);
    if (ownerWatch != 0) g_dbus_connection_signal_unsubscribe(bus, ownerWatch);
    if (closedHandler != 0) g_signal_handler_disconnect(bus, closedHandler);
    // Closing the connection also gives up the bus name it owned.
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    bus = nullptr;
    if (node != nullptr) g_dbus_node_info_unref(node);
    node = nullptr;
  }

  void Run(std::promise<std::pair<Outcome, std::string>> started) {
    pthread_setname_np(pthread_self(), "zintrel-kwin");
    // Made the thread default before Connect, so the signal subscriptions and object registration
    // made there dispatch on this thread.
    g_main_context_push_thread_default(context);
    std::string reason;
    const Outcome outcome = Connect(reason);
    const bool running = outcome == Outcome::kRunning;
    // Set before the loop, so Open returns as soon as Connect ends; when not running, the thread
    // goes straight to cleanup.
    started.set_value({outcome, reason});
    while (running && !stopping.load()) g_main_context_iteration(context, TRUE);
    Disconnect();
    // Calls still queued for this context (the connection's last messages).
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
  }
};

ScriptBridge::ScriptBridge(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<ScriptBridge> ScriptBridge::Open(const std::string& scriptPath, Listener& listener,
                                                 Outcome& outcome, std::string& reason) {
  auto impl = std::make_unique<Impl>();
  impl->scriptPath = scriptPath;
  impl->listener = &listener;
  // Created by the caller's thread so the destructor can wake and unref it after the thread ends.
  impl->context = g_main_context_new();
  std::promise<std::pair<Outcome, std::string>> started;
  auto result = started.get_future();
  Impl* raw = impl.get();
  // The raw pointer stays valid because the returned ScriptBridge owns the Impl and joins the
  // thread before freeing it.
  impl->thread = std::thread([raw, p = std::move(started)]() mutable { raw->Run(std::move(p)); });
  // Blocks until Run has set the promise, so every outcome and reason is known on return.
  auto [got, why] = result.get();
  outcome = got;
  reason = why;
  // Not running: the thread has cleaned up and ends by itself.
  return std::unique_ptr<ScriptBridge>(new ScriptBridge(std::move(impl)));
}

ScriptBridge::~ScriptBridge() {
  impl_->stopping.store(true);
  // Breaks the blocking iteration so the loop sees `stopping`; when the thread has already ended,
  // join returns at once.
  g_main_context_wakeup(impl_->context);
  if (impl_->thread.joinable()) impl_->thread.join();
  // Unreferenced only after the join, since the thread uses the context until it ends.
  g_main_context_unref(impl_->context);
}

}  // namespace zintrel::platform
