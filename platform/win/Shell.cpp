/*
 * Shell services for Windows: opening a UTF-8 link after widening it, naming the calling thread
 * where the system offers that, and pointing stdout and stderr at the parent's console.
 */
#include "platform/win/Shell.h"

#include <windows.h>
// (after windows.h, which it needs)
#include <shellapi.h>

#include <cstdio>

namespace zintrel::platform::win {

namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  // With no output buffer this call only measures, giving the count of wide characters needed.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

}  // namespace

bool OpenWithShell(const std::string& url) {
  const std::wstring wide = Wide(url);
  if (wide.empty()) return false;
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW returns a value above 32 on success; smaller values are error codes.
  return result > 32;
}

void NameThisThread(const wchar_t* name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  // Looked up once at run time, so the program still loads where kernel32 lacks the function.
  static const auto set = reinterpret_cast<SetDescription>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set != nullptr) set(GetCurrentThread(), name);
}

void JoinParentConsole() {
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err != nullptr && err != INVALID_HANDLE_VALUE) return;  // redirected, or a console already
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::freopen("CONOUT$", "w", stdout);
  std::freopen("CONOUT$", "w", stderr);
}

}  // namespace zintrel::platform::win
