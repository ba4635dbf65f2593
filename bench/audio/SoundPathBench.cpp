// What the sound path costs while it sounds, at a private PulseAudio server:
// the wake-ups and CPU time of every thread of the process while a player
// loops tones as the engine does, and how soon a tone that follows a window
// end starts (window end to its first rendered sample). Also the CPU time of
// the oscillator per second of sound at five pitches, against a reference
// loop (one std::sin per sample) timed in the same run.
//
// Uses only the tone service's and the oscillator's public calls, so the
// same source builds against another tree of Zintrel for a side-by-side run
// (bench/audio/run-sound-compare.sh).
//
//   sound_path_bench [seconds of sounding, default 5] [--disk]
//
// --disk plays through SDL's disk driver (a device that keeps its pace
// exactly) instead of the sound server.

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/SquareOscillator.h"
#include "platform/audio/ToneService.h"
#include "tests/support/AudioCapture.h"
#include "tests/support/PrivatePulse.h"

namespace {

using zintrel::platform::SquareOscillator;
using zintrel::platform::ToneService;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One thread's counters from /proc/self/task/TID.
struct TaskCount {
  std::string name;
  std::uint64_t voluntary = 0;    // sleeps: the thread's own wake-ups
  std::uint64_t involuntary = 0;  // preemptions: the machine's load
  double cpuMs = 0;               // utime + stime
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<int, TaskCount> Tasks() {
  std::map<int, TaskCount> tasks;
  DIR* dir = ::opendir("/proc/self/task");
  if (dir == nullptr) return tasks;
  const double tick = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
  while (dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string base = std::string("/proc/self/task/") + e->d_name;
    TaskCount c;
    std::istringstream status(ReadFile(base + "/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Name:", 0) == 0) c.name = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        c.voluntary = std::stoull(line.substr(line.find(':') + 1));
      if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        c.involuntary = std::stoull(line.substr(line.find(':') + 1));
    }
    // Fields 14 and 15 of stat, counted after the parenthesised name.
    const std::string stat = ReadFile(base + "/stat");
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i >= 14) c.cpuMs += std::stod(field) * tick;
    }
    tasks[std::atoi(e->d_name)] = c;
  }
  ::closedir(dir);
  return tasks;
}

// Plays tones as the engine's tone player does: waits for a non-zero travel,
// then plays travel x pitch for `ms` again and again until the travel is 0.
class Player {
 public:
  explicit Player(ToneService& tones, std::int32_t ms) : tones_(tones), ms_(ms) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Player() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    signal_.notify_one();
    thread_.join();
  }
  void SetTravel(std::int32_t travel) {
    {
      std::lock_guard lock(mutex_);
      travel_ = travel;
    }
    signal_.notify_one();
  }
  pid_t Tid() const { return tid_.load(); }
  int Tones() const { return tones_played_.load(); }

 private:
  void Run() {
    tid_.store(static_cast<pid_t>(::gettid()));
    for (;;) {
      std::int32_t travel = 0;
      {
        std::unique_lock lock(mutex_);
        signal_.wait(lock, [this] { return quit_ || travel_ != 0; });
        if (quit_) return;
        travel = travel_;
      }
      tones_.Beep(std::int64_t{travel} * 15, ms_);
      tones_played_.fetch_add(1);
    }
  }
  ToneService& tones_;
  const std::int32_t ms_;
  std::mutex mutex_;
  std::condition_variable signal_;
  std::int32_t travel_ = 0;
  bool quit_ = false;
  std::atomic<pid_t> tid_{0};
  std::atomic<int> tones_played_{0};
  std::thread thread_;
};

void Sounding(ToneService& tones, double seconds) {
  Player player(tones, 40);  // Interval 80
  player.SetTravel(40);      // 600 Hz
  std::this_thread::sleep_for(500ms);
  const std::map<int, TaskCount> before = Tasks();
  const int tonesBefore = player.Tones();
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const std::map<int, TaskCount> after = Tasks();
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  const int played = player.Tones() - tonesBefore;
  player.SetTravel(0);
  // Beep follows the device: a device slower than real time plays fewer tones.
  std::printf("\n%d tones of 40 ms in %.1f s: the device played %.0f %% of real time\n", played, s,
              played * 4.0 / s);
  std::printf("\nwhile sounding (600 Hz in 40 ms tones, %.1f s), per thread of the process\n", s);
  std::printf("  %-24s %12s %12s %14s\n", "thread", "wake-ups/s", "preempted/s", "CPU ms per s");
  double wakes = 0, preempted = 0, cpu = 0;
  const int self = static_cast<int>(::gettid());
  for (const auto& [tid, a] : after) {
    if (tid == self) continue;  // this thread only sleeps
    const auto b = before.find(tid);
    const TaskCount zero{};
    const TaskCount& from = b == before.end() ? zero : b->second;
    const double w = static_cast<double>(a.voluntary - from.voluntary) / s;
    const double p = static_cast<double>(a.involuntary - from.involuntary) / s;
    const double c = (a.cpuMs - from.cpuMs) / s;
    const std::string name = tid == player.Tid() ? a.name + " (player)" : a.name;
    std::printf("  %-24s %12.0f %12.0f %14.2f\n", name.c_str(), w, p, c);
    wakes += w;
    preempted += p;
    cpu += c;
  }
  std::printf("  %-24s %12.0f %12.0f %14.2f\n", "all but main", wakes, preempted, cpu);
}

// Window end to first rendered sample: the tone is announced a window ahead
// (as the sampler does when the cursor starts moving), the window ends with a
// non-zero travel, and the player's Beep follows.
void Latency(ToneService& tones, int trials) {
  Player player(tones, 40);
  std::vector<double> ms;
  int lost = 0;
  for (int i = 0; i < trials; ++i) {
    tones.ExpectTone();
    std::this_thread::sleep_for(80ms);
    const Clock::time_point before = tones.LastToneBegan();
    const Clock::time_point windowEnd = Clock::now();
    player.SetTravel(40 + i % 7);
    Clock::time_point began = before;
    while (began == before && Clock::now() - windowEnd < 1s) {
      std::this_thread::sleep_for(200us);
      began = tones.LastToneBegan();
    }
    player.SetTravel(0);
    if (began == before) {
      ++lost;
    } else {
      ms.push_back(Ms(began - windowEnd));
    }
    std::this_thread::sleep_for(150ms + std::chrono::milliseconds(i % 5));  // quiet again
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) {
    std::printf("\nwindow end to first rendered sample: no tone began\n");
    return;
  }
  const std::size_t p90 = (ms.size() * 9 + 9) / 10 - 1;
  std::printf(
      "\nwindow end to first rendered sample (%zu trials): median %.2f ms, p90 %.2f ms, "
      "max %.2f ms, min %.2f ms\n",
      ms.size(), ms[ms.size() / 2], ms[p90], ms.back(), ms.front());
  if (lost > 0) std::printf("  %d trials rendered no tone\n", lost);
}

void OscillatorCpu() {
  std::printf(
      "\noscillator CPU per second of sound (48 kHz, 240-sample buffers, 5 s of sound, best of "
      "5)\n");
  std::printf("  %8s %12s %14s %8s\n", "hertz", "render ms", "sin() ref ms", "ratio");
  std::vector<float> buffer(240);
  volatile float sink = 0;
  for (double hz : {20.0, 100.0, 1000.0, 10000.0, 19999.0}) {
    double best = 1e9, bestRef = 1e9;
    for (int round = 0; round < 5; ++round) {
      SquareOscillator osc(48000, 48);
      osc.SetStep(hz / 48000.0);
      double t0 = ThreadCpuMs();
      for (int b = 0; b < 1000; ++b) {
        osc.Render(buffer.data(), 240, true);
        sink = sink + buffer[0];
      }
      best = std::min(best, (ThreadCpuMs() - t0) / 5);
      t0 = ThreadCpuMs();
      double phase = 0;
      for (int b = 0; b < 1000; ++b) {
        for (float& v : buffer) {
          v = static_cast<float>(std::sin(phase));
          phase += 2 * std::numbers::pi * hz / 48000.0;
        }
        sink = sink + buffer[0];
      }
      bestRef = std::min(bestRef, (ThreadCpuMs() - t0) / 5);
    }
    std::printf("  %8.0f %12.3f %14.3f %8.2f\n", hz, best, bestRef, best / bestRef);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  const bool disk = argc > 2 && std::string(argv[2]) == "--disk";
  OscillatorCpu();
  std::optional<zintrel::testing::DiskAudioFile> file;
  std::optional<zintrel::testing::PrivatePulse> pulse;
  if (disk) {
    file.emplace("sound-path");
  } else {
    pulse.emplace();
    if (!pulse->Ready()) {
      std::printf("\nno PulseAudio server: %s\n", pulse->Error().c_str());
      return 1;
    }
  }
  ToneService tones;
  if (!tones.HasDevice()) return 1;
  tones.ExpectTone();
  const Clock::time_point wait = Clock::now();
  while (!tones.DeviceOpen() && Clock::now() - wait < 2s) std::this_thread::sleep_for(1ms);
  std::printf("\ndevice: %d Hz, buffer %d frames (%.2f ms)\n", tones.SampleRate(),
              tones.BufferFrames(), tones.BufferFrames() * 1000.0 / tones.SampleRate());
  Sounding(tones, seconds);
  std::this_thread::sleep_for(300ms);
  Latency(tones, 40);
  return 0;
}
