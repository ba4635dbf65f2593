#include "platform/kwin/ScriptPath.h"

#include <filesystem>
#include <system_error>

namespace zintrel::platform {

std::string KWinScriptPath() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path rel = fs::path("share") / "zintrel" / "kwin" / "pointer.js";
  // KWin reads the file itself, so the path must be absolute.
  for (const fs::path& candidate :
       {exe.parent_path().parent_path() / rel, exe.parent_path() / rel}) {
    if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
  }
  return {};
}

}  // namespace zintrel::platform
