// Moves the pointer the way a fast mouse does, for the moving-pointer
// bench: one relative XTest motion of 1 px every millisecond (1,000 raw
// motion events a second), back and forth over `range` px from (x, y), for
// `seconds`. Prints how many motions it really sent and at what rate.
//   motion_driver X Y RANGE SECONDS

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: motion_driver X Y RANGE SECONDS\n");
    return 2;
  }
  const int x = std::atoi(argv[1]);
  const int y = std::atoi(argv[2]);
  const int range = std::atoi(argv[3]);
  const double seconds = std::atof(argv[4]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "motion_driver: no display\n");
    return 1;
  }
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
  XSync(display, False);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  timespec next = start;
  const long total = static_cast<long>(seconds * 1000);
  int offset = 0;
  int direction = 1;
  for (long i = 0; i < total; ++i) {
    next.tv_nsec += 1'000'000;
    if (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) {
    }
    if (offset + direction < 0 || offset + direction > range) direction = -direction;
    offset += direction;
    XTestFakeRelativeMotionEvent(display, direction, 0, CurrentTime);
    XFlush(display);
  }
  XSync(display, False);
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &end);
  const double took = static_cast<double>(end.tv_sec - start.tv_sec) +
                      static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
  std::printf("motions %ld in %.2f s: %.0f a second\n", total, took,
              static_cast<double>(total) / took);
  XCloseDisplay(display);
  return 0;
}
