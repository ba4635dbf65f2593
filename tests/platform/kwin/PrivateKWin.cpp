/*
 * Builds a throwaway KWin Wayland session in a fresh temporary directory and removes it again. The
 * constructor makes the directory and hands it to Launch, which writes the .desktop grants, points
 * this process's HOME and XDG variables into the directory, starts a private dbus-daemon and then
 * a copied kwin_wayland, waiting for a file each leaves behind. The session addresses are exported
 * only once both are up. The small helpers fork children whose output is appended to logs in the
 * directory, reap them, and run gdbus, which is how ScriptLoaded and CursorPos reach KWin.
 */
#include "tests/platform/kwin/PrivateKWin.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zintrel::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, which the callers take as not there yet or failed.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs argv with stdout and stderr into `log`; `out` gets stdout when given.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log,
            const std::string& out = {}) {
  // The parent gets the child's pid back (or -1 when fork fails); only the child goes on below.
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Appending lets every run of a program add to one log; if the log cannot be opened the child
  // keeps the parent's outputs.
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
  }
  // Applied after the log so that stdout alone moves to `out` while stderr stays in the log;
  // truncation leaves only this run's output there.
  if (!out.empty()) {
    const int ofd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (ofd >= 0) ::dup2(ofd, 1);
  }
  // execvp wants a null-terminated array of char*; exit code 127 (as a shell uses for a command it
  // cannot run) and _exit keep a failed child from running the parent's exit handlers.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Retries only when a signal interrupts the wait; the raw status goes to WIFEXITED and WEXITSTATUS
// in the caller.
int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// WNOHANG returns 0 while the child runs; a child that has ended is reaped by this very check, so
// later checks also say false.
bool Alive(pid_t pid) {
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
}

// SIGTERM first, then up to 100 × 20 ms = 2 s of grace before SIGKILL; the pid is reset so a
// second End does nothing.
void End(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 100 && Alive(pid); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (Alive(pid)) {
    ::kill(pid, SIGKILL);
    Wait(pid);
  }
  pid = -1;
}

// What `gdbus call` printed, or empty when it failed.
std::string Call(const std::string& dir, const std::vector<std::string>& args) {
  // Every call shares dir/gdbus.out and truncates it, so calls must not overlap.
  std::vector<std::string> argv = {"gdbus", "call", "--session"};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string out = dir + "/gdbus.out";
  const pid_t pid = Spawn(argv, dir + "/gdbus.log", out);
  const int status = Wait(pid);
  // A signal or a non-zero exit both give the empty reply.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return ReadAll(out);
}

}  // namespace

// mkdtemp fills in the XXXXXX in place; on failure dir_ stays empty and ready_ false, and the
// destructor then removes nothing.
PrivateKWin::PrivateKWin(const std::vector<std::string>& fakeInputPrograms) {
  std::string pattern = (fs::temp_directory_path() / "zintrel-kwin-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    error_ = "mkdtemp failed";
    return;
  }
  dir_ = pattern;
  ready_ = Launch(fakeInputPrograms);
}

bool PrivateKWin::Launch(const std::vector<std::string>& fakeInputPrograms) {
  for (const char* sub : {"run", "config", "data/applications", "cache", "bin"}) {
    fs::create_directories(dir_ + "/" + sub);
  }
  ::chmod((dir_ + "/run").c_str(), 0700);
  // KWin gives fake input to a program whose .desktop file's Exec is the
  // program's own absolute path.
  int n = 0;
  // n is bumped before Name is written: the first program gets zintrel-test-0.desktop with Name
  // "Test program 1". fs::canonical resolves /proc/self/exe to the real binary and throws when the
  // program does not exist.
  for (const std::string& program : fakeInputPrograms) {
    std::ofstream desktop(dir_ + "/data/applications/zintrel-test-" + std::to_string(n++) +
                          ".desktop");
    desktop << "[Desktop Entry]\nType=Application\nName=Test program " << n
            << "\nExec=" << fs::canonical(program).string()
            << "\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\nNoDisplay=true\n";
  }
  ::setenv("HOME", dir_.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (dir_ + "/cache").c_str(), 1);
  ::unsetenv("KWIN_WAYLAND_NO_PERMISSION_CHECKS");
  // What a Plasma session sets; Zintrel picks its pointer source by it.
  ::setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
  ::setenv("XDG_SESSION_TYPE", "wayland", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("DISPLAY");

  // The socket file appearing means the daemon listens; up to 200 × 10 ms = 2 s is allowed.
  const std::string busPath = dir_ + "/bus";
  bus_ = Spawn(
      {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + busPath},
      dir_ + "/bus.log");
  for (int i = 0; i < 200 && !fs::exists(busPath); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!fs::exists(busPath)) {
    error_ = "the session bus did not come up: " + ReadAll(dir_ + "/bus.log");
    return false;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + busPath).c_str(), 1);

  // The installed binary carries a file capability, and exec of such a
  // file fails as root here; a copy has none. KWin's own platform plugin
  // loads only into a program named kwin_wayland.
  const std::string kwin = dir_ + "/bin/kwin_wayland";
  // Without overwrite options copy_file fails if the target exists, which cannot happen in the
  // fresh directory.
  std::error_code copyError;
  fs::copy_file("/usr/bin/kwin_wayland", kwin, copyError);
  if (copyError) {
    error_ = "kwin_wayland could not be copied: " + copyError.message();
    return false;
  }
  // KWin starts this once it is up, with DISPLAY set to its XWayland.
  // Written whole, then renamed, so that it is never read half-written.
  const std::string child = dir_ + "/bin/report-display";
  {
    // mv within one directory is a rename, so `display` appears only complete.
    std::ofstream script(child);
    script << "#!/bin/sh\necho \"$DISPLAY\" > " << dir_ << "/display.tmp\nmv " << dir_
           << "/display.tmp " << dir_ << "/display\n";
  }
  ::chmod(child.c_str(), 0700);
  // A relative Wayland socket name is placed under XDG_RUNTIME_DIR, here dir/run.
  const std::string socket = "zintrel-kwin";
  kwin_ = Spawn({kwin, "--virtual", "--width", std::to_string(kWidth), "--height",
                 std::to_string(kHeight), "--no-lockscreen", "--no-global-shortcuts",
                 "--no-kactivities", "--socket", socket, "--xwayland", child},
                dir_ + "/kwin.log");
  const std::string displayFile = dir_ + "/display";
  // Up to 1500 × 20 ms = 30 s, cut short if KWin dies first.
  for (int i = 0; i < 1500 && !fs::exists(displayFile) && Alive(kwin_); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Trailing newlines from echo are stripped; an empty result means the script never ran or
  // DISPLAY was empty.
  std::string display = ReadAll(displayFile);
  while (!display.empty() && (display.back() == '\n')) display.pop_back();
  if (display.empty()) {
    error_ = "KWin did not come up: " + ReadAll(dir_ + "/kwin.log");
    return false;
  }
  ::setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
  ::setenv("DISPLAY", display.c_str(), 1);
  return true;
}

// KWin goes before the bus it is connected to; remove_all with an error code does not throw.
PrivateKWin::~PrivateKWin() {
  End(kwin_);
  End(bus_);
  if (!dir_.empty()) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
}

// gdbus prints the boolean as text, e.g. "(true,)"; a failed call gives the empty reply and so
// false.
bool PrivateKWin::ScriptLoaded(const std::string& name) const {
  const std::string reply = Call(dir_, {"--dest", "org.kde.KWin", "--object-path", "/Scripting",
                                        "--method", "org.kde.kwin.Scripting.isScriptLoaded", name});
  return reply.find("true") != std::string::npos;
}

bool PrivateKWin::CursorPos(int& x, int& y) {
  // The counter gives each probe its own name and tag, so an earlier probe's line, still in the
  // growing log, never matches.
  const std::string name = "zintrel-test-probe-" + std::to_string(++probes_);
  const std::string tag = "cursor of " + name + ":";
  const std::string file = dir_ + "/" + name + ".js";
  {
    std::ofstream probe(file);
    probe << "print('" << tag << "', workspace.cursorPos.x, workspace.cursorPos.y);\n";
  }
  const std::string id = Call(dir_, {"--dest", "org.kde.KWin", "--object-path", "/Scripting",
                                     "--method", "org.kde.kwin.Scripting.loadScript", file, name});
  // "(3,)"
  const auto digits = id.find_first_of("0123456789");
  bool found = false;
  if (digits != std::string::npos) {
    // The script's object path is the first run of digits in the reply: "(3,)" gives "/3".
    const std::string object =
        "/" + id.substr(digits, id.find_first_not_of("0123456789", digits) - digits);
    Call(dir_, {"--dest", "org.kde.KWin", "--object-path", object, "--method",
                "org.kde.kwin.Script.run"});
    // Polls the log for up to 200 × 10 ms = 2 s, reading the two integers after the tag.
    for (int i = 0; i < 200 && !found; ++i) {
      const std::string log = Log();
      const auto at = log.find(tag);
      if (at != std::string::npos) {
        found = std::sscanf(log.c_str() + at + tag.size(), " %d %d", &x, &y) == 2;
        if (found) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Unloaded even when nothing was read, so the probe leaves no script behind.
  Call(dir_, {"--dest", "org.kde.KWin", "--object-path", "/Scripting", "--method",
              "org.kde.kwin.Scripting.unloadScript", name});
  return found;
}

std::string PrivateKWin::Log() const { return ReadAll(dir_ + "/kwin.log"); }

}  // namespace zintrel::testing
