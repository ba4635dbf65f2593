// Looks at and works a running zintrel.exe from outside, as another Windows
// program would, for the tests under Wine:
//
//   probe list                  every top-level window of zintrel.exe: its
//                               title, whether it is visible, and under it
//                               each child: id, class, text (one a line)
//   probe click ID              clicks control ID (BM_CLICK) of the topmost
//                               visible window of zintrel.exe that has one
//   probe syscommand CMD        sends the panel the window-menu command CMD
//   probe menu                  the items of the open pop-up menu, or "open"
//                               where another process's menu cannot be read
//                               (Wine); status 3 when no menu is open
//   probe close                 WM_CLOSE to each top-level window, as taskkill
//   probe endsession            log-off as the system tells of it: each
//                               top-level window asked (WM_QUERYENDSESSION),
//                               then told the session ends (WM_ENDSESSION)
//
// Status 0 when zintrel.exe has a window (probe list) or the request was
// sent; 3 when there is no such window.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

// Line breaks shown as \n, so that each control stays on one line.
std::string OneLine(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') continue;
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Text(HWND w) {
  wchar_t buffer[4096];
  const int n = GetWindowTextW(w, buffer, 4096);
  return OneLine(Utf8(std::wstring(buffer, n > 0 ? static_cast<std::size_t>(n) : 0)));
}

std::string Class(HWND w) {
  wchar_t buffer[256];
  const int n = GetClassNameW(w, buffer, 256);
  return Utf8(std::wstring(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
}

bool IsZintrel(HWND w) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return false;
  wchar_t path[MAX_PATH];
  DWORD size = MAX_PATH;
  const bool ok = QueryFullProcessImageNameW(process, 0, path, &size) != 0;
  CloseHandle(process);
  if (!ok) return false;
  const wchar_t* name = std::wcsrchr(path, L'\\');
  name = name != nullptr ? name + 1 : path;
  return _wcsicmp(name, L"zintrel.exe") == 0;
}

std::vector<HWND> ZintrelWindows() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND w, LPARAM list) -> BOOL {
        const std::string kind = Class(w);
        if (IsZintrel(w) && kind != "ZintrelPointerWatch" && kind != "IME") {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The panel: the window with a Start Only button.
HWND Panel() {
  for (HWND w : ZintrelWindows()) {
    if (GetDlgItem(w, 1004) != nullptr || Text(w).rfind("Zintrel", 0) == 0) return w;
  }
  return nullptr;
}

int List() {
  const auto windows = ZintrelWindows();
  for (HWND w : windows) {
    std::printf("window visible=%d class=%s title=%s\n", IsWindowVisible(w) ? 1 : 0,
                Class(w).c_str(), Text(w).c_str());
    EnumChildWindows(
        w,
        [](HWND c, LPARAM) -> BOOL {
          std::printf("  %d %s visible=%d enabled=%d %s\n",
                      static_cast<int>(GetWindowLongPtrW(c, GWLP_ID) & 0xFFFF), Class(c).c_str(),
                      IsWindowVisible(c) ? 1 : 0, IsWindowEnabled(c) ? 1 : 0, Text(c).c_str());
          return TRUE;
        },
        0);
  }
  return windows.empty() ? 3 : 0;
}

int Menu() {
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (popup == nullptr || !IsWindowVisible(popup)) return 3;
  auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
  const int count = menu != nullptr ? GetMenuItemCount(menu) : -1;
  if (count < 0) std::printf("open\n");
  for (int i = 0; i < count; ++i) {
    wchar_t buffer[256];
    const int n = GetMenuStringW(menu, static_cast<UINT>(i), buffer, 256, MF_BYPOSITION);
    const UINT id = GetMenuItemID(menu, i);
    if (n <= 0) {
      std::printf("separator\n");
    } else {
      std::printf("0x%04X %s\n", id,
                  Utf8(std::wstring(buffer, static_cast<std::size_t>(n))).c_str());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "list";
  int status = 2;
  if (what == "list") {
    status = List();
  } else if (what == "menu") {
    status = Menu();
  } else if (what == "close") {
    const auto windows = ZintrelWindows();
    for (HWND w : windows) PostMessageW(w, WM_CLOSE, 0, 0);
    status = windows.empty() ? 3 : 0;
  } else if (what == "endsession") {
    const auto windows = ZintrelWindows();
    for (HWND w : windows) {
      DWORD_PTR mayEnd = 0;
      SendMessageTimeoutW(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                          &mayEnd);
    }
    for (HWND w : windows) {
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(w, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                          &ignored);
    }
    status = windows.empty() ? 3 : 0;
  } else if (argc > 2 && (what == "click" || what == "syscommand")) {
    HWND panel = Panel();
    const long value = std::strtol(argv[2], nullptr, 0);
    if (panel == nullptr) {
      status = 3;
    } else if (what == "click") {
      status = 3;
      // Windows come top first: a box over the panel before the panel.
      for (HWND w : ZintrelWindows()) {
        HWND control = IsWindowVisible(w) ? GetDlgItem(w, static_cast<int>(value)) : nullptr;
        if (control == nullptr) continue;
        status = PostMessageW(control, BM_CLICK, 0, 0) ? 0 : 3;
        break;
      }
    } else {
      status = PostMessageW(panel, WM_SYSCOMMAND, static_cast<WPARAM>(value), 0) ? 0 : 3;
    }
  }
  std::fflush(stdout);
  return status;
}
