// Drives a GNOME Shell's pointer for test scripts, one command a line on
// stdin, one answer a line on stdout:
//   move DX DY                       -> ok
//   glide DX DY COUNT PERIOD_US      -> done ELAPSED_MS
// "ready" first, once the device is primed; ends at end of input.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/gnome/RemoteDesktopPointer.h"

int main() {
  zintrel::testing::RemoteDesktopPointer pointer;
  if (!pointer.error().empty()) {
    std::fprintf(stderr, "pointer_driver: %s\n", pointer.error().c_str());
    return 1;
  }
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string verb;
    double dx = 0, dy = 0;
    in >> verb >> dx >> dy;
    if (verb == "move") {
      std::cout << (pointer.Move(dx, dy) ? "ok" : "failed") << std::endl;
    } else if (verb == "glide") {
      int count = 0;
      long periodUs = 0;
      in >> count >> periodUs;
      const auto took = pointer.Glide(dx, dy, count, std::chrono::microseconds(periodUs));
      std::cout << "done " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                << std::endl;
    } else {
      std::cout << "unknown" << std::endl;
    }
  }
  return 0;
}
