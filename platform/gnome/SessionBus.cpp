/*
 * Gives the GNOME code its own session bus connection and a blocking method call.
 * ConnectSessionBus takes an address from the environment or the runtime directory's socket and
 * connects as a message-bus client. CallSync wraps each call and turns a failure into a message,
 * and NameHasOwner builds on CallSync to ask the bus daemon whether a name is taken.
 */
#include "platform/gnome/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>

namespace zintrel::platform::gnome {
namespace {

// The address of the session bus, or empty. GLib on its own would fall back
// to starting a bus of its own through X11, which is of no use here.
std::string SessionBusAddress() {
  // An explicit address wins; an empty value counts as unset and falls through to the runtime
  // directory.
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a != nullptr && *a != '\0') {
    return a;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  const std::string socket = std::string(runtime) + "/bus";
  struct stat st {};
  // Only an existing socket counts: a missing path or a non-socket file yields empty, which
  // ConnectSessionBus reports as "no session bus".
  if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
  return "unix:path=" + socket;
}

}  // namespace

GDBusConnection* ConnectSessionBus(std::string& error) {
  const std::string address = SessionBusAddress();
  if (address.empty()) {
    error = "no session bus";
    return nullptr;
  }
  GError* e = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &e);
  if (bus == nullptr) {
    error = std::string("the session bus cannot be reached: ") + e->message;
    g_error_free(e);
    return nullptr;
  }
  // Keeps a closed connection from ending the process; the end is told only through the
  // connection's "closed" signal.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  return bus;
}

GVariant* CallSync(GDBusConnection* bus, const char* name, const char* path, const char* interface,
                   const char* method, GVariant* args, const char* replyType, int timeoutMs,
                   std::string& error) {
  GError* e = nullptr;
  // NO_AUTO_START makes a call to a name without an owner fail at once, instead of having the bus
  // launch a service for it.
  GVariant* reply =
      g_dbus_connection_call_sync(bus, name, path, interface, method, args,
                                  replyType != nullptr ? G_VARIANT_TYPE(replyType) : nullptr,
                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &e);
  if (reply == nullptr) {
    if (e != nullptr) {
      // Stripping the remote error name leaves just the readable message in `error`.
      g_dbus_error_strip_remote_error(e);
      error = e->message;
      g_error_free(e);
    }
    return nullptr;
  }
  return reply;
}

bool NameHasOwner(GDBusConnection* bus, const char* name) {
  std::string error;
  GVariant* reply =
      CallSync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
               "NameHasOwner", g_variant_new("(s)", name), "(b)", 1000, error);
  // A failed call reads as "no owner", so callers cannot tell an unreachable bus from an absent
  // name.
  if (reply == nullptr) return false;
  gboolean has = FALSE;
  g_variant_get(reply, "(b)", &has);
  g_variant_unref(reply);
  return has != FALSE;
}

}  // namespace zintrel::platform::gnome
