// Moves the pointer of $DISPLAY like a fast mouse: one relative XTest motion
// of 1 px every period, to and fro along a line, for a given time. Relative
// XTest motion goes through the server's input path as a device's would, so
// every client under the pointer gets its motion events. Ticks that come too
// late are skipped rather than sent in a burst; the count of motions really
// sent is printed at the end, so figures per motion can be checked against it.
//   motion_driver SECONDS [PERIOD_US=1000] [SPAN_PX=200] [AXIS=x|y]

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

timespec Add(timespec t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= 1'000'000'000L) {
    t.tv_nsec -= 1'000'000'000L;
    ++t.tv_sec;
  }
  return t;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

double Seconds(const timespec& from, const timespec& to) {
  return static_cast<double>(to.tv_sec - from.tv_sec) +
         static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: motion_driver SECONDS [PERIOD_US] [SPAN_PX] [x|y]\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  const long periodUs = argc > 2 ? std::atol(argv[2]) : 1000;
  const int span = argc > 3 ? std::atoi(argv[3]) : 200;
  const bool vertical = argc > 4 && std::strcmp(argv[4], "y") == 0;
  if (seconds <= 0 || periodUs <= 0 || span <= 0) {
    std::fprintf(stderr, "motion_driver: SECONDS, PERIOD_US and SPAN_PX must be positive\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "motion_driver: cannot open the display\n");
    return 1;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "motion_driver: the X server has no XTEST\n");
    return 1;
  }

  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const timespec end = Add(start, static_cast<long>(seconds * 1e9));
  timespec next = start;
  long sent = 0, skipped = 0;
  int step = 1, travelled = 0;
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!Before(now, end)) break;
    if (Before(now, next)) {
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    XTestFakeRelativeMotionEvent(display, vertical ? 0 : step, vertical ? step : 0, CurrentTime);
    XFlush(display);
    ++sent;
    if (++travelled == span) {
      travelled = 0;
      step = -step;
    }
    next = Add(next, periodUs * 1000);
    clock_gettime(CLOCK_MONOTONIC, &now);
    while (Before(next, now)) {  // late: skip the ticks that are gone
      next = Add(next, periodUs * 1000);
      ++skipped;
    }
  }
  timespec stop{};
  clock_gettime(CLOCK_MONOTONIC, &stop);
  const double took = Seconds(start, stop);
  std::printf("motion_driver: %ld motions in %.2f s (%.0f/s), %ld ticks skipped\n", sent, took,
              sent / took, skipped);
  XCloseDisplay(display);
  return 0;
}
