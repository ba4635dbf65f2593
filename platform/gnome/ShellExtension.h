#pragma once

#include <gio/gio.h>

#include <string>

namespace zintrel::platform::gnome {

// Where Zintrel's shell extension serves the pointer.
inline constexpr const char* kBridgeName = "org.zintrel.Pointer";
inline constexpr const char* kBridgePath = "/org/zintrel/Pointer";
inline constexpr const char* kBridgeInterface = "org.zintrel.Pointer";

// The extension's UUID (set by the build).
const char* ExtensionUuid();

// Makes sure the running GNOME Shell serves the pointer through Zintrel's
// extension, enabling it if it is installed but off (the choice persists, as
// if the user had switched it on). Returns empty once it serves; otherwise
// what stands in the way and what the user can do, as one sentence.
std::string EnsureExtension(GDBusConnection* bus);

}  // namespace zintrel::platform::gnome
