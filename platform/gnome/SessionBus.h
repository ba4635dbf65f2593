#pragma once

#include <gio/gio.h>

#include <string>

namespace zintrel::platform::gnome {

// A GObject reference released at scope end.
template <typename T>
struct Unref {
  void operator()(T* p) const { g_object_unref(p); }
};

// A connection of Zintrel's own to the session bus (not the toolkit's shared
// one), so that its signals and replies are dispatched where Zintrel says.
// Never starts a bus: without DBUS_SESSION_BUS_ADDRESS or
// $XDG_RUNTIME_DIR/bus it fails. nullptr with a reason in `error`.
GDBusConnection* ConnectSessionBus(std::string& error);

// Calls `method` of `interface` on `name` at `path` and waits for the reply
// (at most `timeoutMs`). The reply (floating refs sunk), or nullptr with the
// error's message in `error`.
GVariant* CallSync(GDBusConnection* bus, const char* name, const char* path, const char* interface,
                   const char* method, GVariant* args, const char* replyType, int timeoutMs,
                   std::string& error);

// Whether `name` has an owner on the bus.
bool NameHasOwner(GDBusConnection* bus, const char* name);

}  // namespace zintrel::platform::gnome
