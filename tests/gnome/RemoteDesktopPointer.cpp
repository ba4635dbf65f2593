/*
 * Drives a GNOME Shell pointer through mutter's remote desktop bus API on a bus connection of its
 * own. The constructor opens that connection, creates a session, keeps its object path in
 * session_, starts it and primes the device; a failure on the way leaves its message in error_.
 * Move, Send and Flush refuse to act once error_ is set or no session path is known. Move waits
 * for each motion, Send only queues one, and Flush waits until the queue has been taken, which
 * Glide relies on after its timed Sends.
 */
#include "tests/gnome/RemoteDesktopPointer.h"

#include <thread>

namespace zintrel::testing {
namespace {

constexpr const char* kMutter = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kSessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";

}  // namespace

RemoteDesktopPointer::RemoteDesktopPointer() {
  // One GError slot for every call below; each failure path that reads it also frees it.
  GError* e = nullptr;
  // A session belongs to the connection that made it: a connection of our own.
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &e);
  if (address != nullptr) {
    // A fresh connection rather than the shared one, authenticated and registered with the bus as
    // a client, so the session is tied to this object alone.
    bus_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &e);
    g_free(address);
  }
  if (bus_ == nullptr) {
    // A null address with no GError set still leaves a readable reason.
    error_ = e != nullptr ? e->message : "no session bus";
    if (e != nullptr) g_error_free(e);
    return;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus_, kMutter, "/org/gnome/Mutter/RemoteDesktop", kMutter, "CreateSession", nullptr,
      G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
  if (reply == nullptr) {
    error_ = e->message;
    g_error_free(e);
    return;
  }
  const gchar* path = nullptr;
  // "&o" borrows the path from the reply, so it is copied into session_ before the reply is freed.
  g_variant_get(reply, "(&o)", &path);
  session_ = path;
  g_variant_unref(reply);
  // If Start fails, session_ already holds the path, so the destructor still asks the shell to
  // stop the session.
  reply = g_dbus_connection_call_sync(bus_, kMutter, session_.c_str(), kSessionInterface, "Start",
                                      nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
  if (reply == nullptr) {
    error_ = e->message;
    g_error_free(e);
    return;
  }
  g_variant_unref(reply);
  // The device's first event only enters.
  Move(1, 0);
  // The second move undoes the first, so priming leaves the pointer where it was.
  Move(-1, 0);
}

RemoteDesktopPointer::~RemoteDesktopPointer() {
  if (bus_ == nullptr) return;
  // Stop's reply is ignored: nothing more can be done while tearing down.
  if (!session_.empty()) {
    GVariant* reply = g_dbus_connection_call_sync(bus_, kMutter, session_.c_str(),
                                                  kSessionInterface, "Stop", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply != nullptr) g_variant_unref(reply);
  }
  g_object_unref(bus_);
}

bool RemoteDesktopPointer::Move(double dx, double dy) {
  if (!error_.empty() || session_.empty()) return false;
  // A round trip each, so that the moves reach the shell in order and at the
  // time they are sent.
  GVariant* reply = g_dbus_connection_call_sync(
      bus_, kMutter, session_.c_str(), kSessionInterface, "NotifyPointerMotionRelative",
      g_variant_new("(dd)", dx, dy), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  // A timeout after 2 s or any bus error both give false; the reason is dropped.
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

void RemoteDesktopPointer::Send(double dx, double dy) {
  if (!error_.empty() || session_.empty()) return;
  // No reply is asked for, so nothing waits here; sends on the one connection still reach the
  // shell in order.
  GDBusMessage* message = g_dbus_message_new_method_call(
      kMutter, session_.c_str(), kSessionInterface, "NotifyPointerMotionRelative");
  g_dbus_message_set_body(message, g_variant_new("(dd)", dx, dy));
  g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
  g_dbus_connection_send_message(bus_, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
  g_object_unref(message);
}

bool RemoteDesktopPointer::Flush() {
  if (!error_.empty() || session_.empty()) return false;
  // The shell answers in the order it was sent to.
  GVariant* reply = g_dbus_connection_call_sync(
      bus_, kMutter, "/org/gnome/Mutter/RemoteDesktop", "org.freedesktop.DBus.Peer", "Ping",
      nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

std::chrono::steady_clock::duration RemoteDesktopPointer::Glide(double dx, double dy, int count,
                                                                std::chrono::microseconds period) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    // Move i is due at start plus i periods, so with a 4 ms period move 10 goes at 40 ms even if
    // move 9 was late; the first goes at once.
    std::this_thread::sleep_until(start + period * i);
    Send(dx, dy);
  }
  // Measured before Flush, so only the sending time is returned; Flush's result is ignored.
  const auto took = std::chrono::steady_clock::now() - start;
  Flush();
  return took;
}

}  // namespace zintrel::testing
