#pragma once

// A headless KWin Wayland session of the test's own: a private session bus,
// kwin_wayland on a virtual 1280 x 720 output with XWayland, and private XDG
// directories. The programs named at construction get KWin's fake input
// through .desktop files of their own (X-KDE-Wayland-Interfaces), as an
// installed Zintrel does. This process's environment is pointed at the
// session (WAYLAND_DISPLAY, DISPLAY, DBUS_SESSION_BUS_ADDRESS, XDG_*), so
// children started afterwards run in it.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zintrel::testing {

class PrivateKWin {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  explicit PrivateKWin(const std::vector<std::string>& fakeInputPrograms);
  ~PrivateKWin();
  PrivateKWin(const PrivateKWin&) = delete;
  PrivateKWin& operator=(const PrivateKWin&) = delete;

  // False (with the reason in Error()) when the session did not come up.
  bool Ready() const { return ready_; }
  const std::string& Error() const { return error_; }
  pid_t KWinPid() const { return kwin_; }
  const std::string& Dir() const { return dir_; }

  // Asks KWin over the bus whether a script of that name is loaded.
  bool ScriptLoaded(const std::string& name) const;
  // Where KWin's pointer is, asked through a one-off script of the test's
  // own (loaded, run and unloaded); false when KWin did not answer.
  bool CursorPos(int& x, int& y);
  // What KWin wrote on stderr (the script's print() lines start with "js:").
  std::string Log() const;

 private:
  bool Launch(const std::vector<std::string>& fakeInputPrograms);
  std::string dir_;
  std::string error_;
  pid_t bus_ = -1;
  pid_t kwin_ = -1;
  bool ready_ = false;
  int probes_ = 0;
};

}  // namespace zintrel::testing
