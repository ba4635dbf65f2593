/*
 * Makes sure the shell extension serves its bus name, or says in one sentence why it does not.
 * EnsureExtension returns empty at once when the bridge name already has an owner. Otherwise it
 * checks that the shell answers, reads the extension's info, enables it when it is merely off, and
 * then polls for the bridge name for up to five seconds. Problem turns the info into the text for
 * the user, asking for the shell version only when the extension is out of date.
 */
#include "platform/gnome/ShellExtension.h"

#include <chrono>
#include <thread>

#include "platform/gnome/SessionBus.h"

namespace zintrel::platform::gnome {
namespace {

constexpr const char* kShellName = "org.gnome.Shell";
constexpr const char* kShellPath = "/org/gnome/Shell";
constexpr const char* kExtensionsInterface = "org.gnome.Shell.Extensions";

// The shell's extension states (js/misc/extensionUtils.js).
constexpr double kStateEnabled = 1;
constexpr double kStateError = 3;
constexpr double kStateOutOfDate = 4;

// Enabling took 25 ms when measured; a loaded machine gets far more.
constexpr auto kEnableWait = std::chrono::seconds(5);

struct ExtensionInfo {
  bool known = false;  // the running shell has read the extension's files
  double state = 0;
  std::string error;
};

ExtensionInfo ReadInfo(GDBusConnection* bus) {
  ExtensionInfo info;
  std::string error;
  GVariant* reply = CallSync(bus, kShellName, kShellPath, kExtensionsInterface, "GetExtensionInfo",
                             g_variant_new("(s)", ExtensionUuid()), "(a{sv})", 2000, error);
  // A failed call leaves `info` at its defaults, so `known` is false and the extension is reported
  // as unknown to the shell.
  if (reply == nullptr) return info;
  GVariant* dict = g_variant_get_child_value(reply, 0);
  // An empty dictionary counts as unknown; a missing "state" key leaves the state at 0, which is
  // none of the checked states.
  info.known = g_variant_n_children(dict) > 0;
  g_variant_lookup(dict, "state", "d", &info.state);
  const char* text = nullptr;
  if (g_variant_lookup(dict, "error", "&s", &text) && text != nullptr) info.error = text;
  g_variant_unref(dict);
  g_variant_unref(reply);
  return info;
}

std::string ShellVersion(GDBusConnection* bus) {
  std::string error;
  GVariant* reply =
      CallSync(bus, kShellName, kShellPath, "org.freedesktop.DBus.Properties", "Get",
               g_variant_new("(ss)", "org.gnome.Shell", "ShellVersion"), "(v)", 1000, error);
  // Any failure yields "unknown", which still reads as part of the sentence in the message.
  if (reply == nullptr) return "unknown";
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  std::string version = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
                            ? g_variant_get_string(value, nullptr)
                            : "unknown";
  g_variant_unref(value);
  g_variant_unref(reply);
  return version;
}

std::string Named(const std::string& what) {
  return std::string("the GNOME Shell extension ") + ExtensionUuid() + " " + what;
}

// Checked in order: unknown, then out of date, then error. Any other state, such as enabled but
// still without its bus name after the wait, gets the general "does not answer".
std::string Problem(GDBusConnection* bus, const ExtensionInfo& info) {
  if (!info.known) {
    return Named(
        "is not known to the running shell: if Zintrel was installed during this session, "
        "log out and in once");
  }
  if (info.state == kStateOutOfDate) {
    return Named("does not support GNOME Shell " + ShellVersion(bus) +
                 ": install the Zintrel package made for this GNOME");
  }
  if (info.state == kStateError) {
    return Named("failed to start (" + (info.error.empty() ? "no reason given" : info.error) + ")");
  }
  return Named("is installed but does not answer");
}

}  // namespace

const char* ExtensionUuid() { return ZINTREL_GNOME_UUID; }

std::string EnsureExtension(GDBusConnection* bus) {
  if (NameHasOwner(bus, kBridgeName)) return {};
  if (!NameHasOwner(bus, kShellName)) return "GNOME Shell does not answer on the session bus";

  const ExtensionInfo info = ReadInfo(bus);
  // None of these three can be cured by enabling, so they are reported without trying.
  if (!info.known || info.state == kStateOutOfDate || info.state == kStateError) {
    return Problem(bus, info);
  }
  if (info.state != kStateEnabled) {
    std::string error;
    GVariant* reply = CallSync(bus, kShellName, kShellPath, kExtensionsInterface, "EnableExtension",
                               g_variant_new("(s)", ExtensionUuid()), "(b)", 2000, error);
    // A failed call leaves `enabled` FALSE, and the message then carries the call's error when
    // there is one.
    gboolean enabled = FALSE;
    if (reply != nullptr) {
      g_variant_get(reply, "(b)", &enabled);
      g_variant_unref(reply);
    }
    if (!enabled) {
      return Named("could not be enabled" + (error.empty() ? "" : " (" + error + ")") +
                   ": enable it in GNOME's Extensions app");
    }
  }
  // The shell loads it and it takes its bus name.
  const auto until = std::chrono::steady_clock::now() + kEnableWait;
  // Polls every 20 ms. When the deadline passes, the info is read again so the message tells the
  // state after enabling, for example an extension that went into the error state while loading.
  while (std::chrono::steady_clock::now() < until) {
    if (NameHasOwner(bus, kBridgeName)) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Problem(bus, ReadInfo(bus));
}

}  // namespace zintrel::platform::gnome
