#pragma once

#include <string>

namespace zintrel::platform::win {

// Opens `url` (UTF-8) with the user's default handler. False when nothing
// could be launched.
bool OpenWithShell(const std::string& url);

// Names the calling thread for debuggers and process viewers, where the
// system can (Windows 10 1607 and later).
void NameThisThread(const wchar_t* name);

// A program built for the Windows subsystem has no console: when it was
// started from one and its standard streams lead nowhere, they are joined to
// that console, so that --help and errors are seen.
void JoinParentConsole();

}  // namespace zintrel::platform::win
