#pragma once

// Zintrel's end of the KWin script (pointer.js): a thread of its own with a
// private session-bus connection and a GLib main loop, where the script's
// calls arrive. It owns the bus name the script calls, loads the script into
// KWin and unloads it again when it goes.

#include <memory>
#include <string>

namespace zintrel::platform {

struct KWinRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const KWinRect&, const KWinRect&) = default;
};

class ScriptBridge {
 public:
  // Called on the bridge's thread, one call at a time. Positions are KWin's
  // global coordinates.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void Moved(int x, int y) = 0;
    virtual void Screen(KWinRect primary, int x, int y) = 0;
    // KWin left the bus or the connection broke: nothing more will come.
    virtual void Gone() = 0;
  };

  enum class Outcome { kRunning, kNoKWin, kFailed };

  // Connects, loads `scriptPath` into KWin and waits for the script's first
  // report (Screen is called before Open returns kRunning). kNoKWin: nobody
  // owns KWin's name on the session bus. kFailed: `reason` says why.
  static std::unique_ptr<ScriptBridge> Open(const std::string& scriptPath, Listener& listener,
                                            Outcome& outcome, std::string& reason);
  // Unloads the script, gives up the bus name and ends the thread.
  ~ScriptBridge();
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;

  // The name the script is loaded under in KWin.
  static constexpr const char* kScriptName = "zintrel-pointer";

 private:
  struct Impl;
  explicit ScriptBridge(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zintrel::platform
