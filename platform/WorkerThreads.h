#pragma once

// The threads a platform starts for the engine: each can be joined, and one
// whose work has returned is joined and forgotten at the next start, so that
// a program that runs for days does not collect them.

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace zintrel::platform {

class WorkerThreads {
 public:
  // Runs `setUp` (naming the thread, its timer settings) and then `work` on a
  // new thread.
  void Start(std::function<void()> setUp, std::function<void()> work);
  // Lets every thread go on without being joined (the process is ending).
  void DetachAll();
  // Joins every thread started so far; they must return by themselves.
  void JoinAll();

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::mutex mutex_;
  std::list<Worker> workers_;
};

}  // namespace zintrel::platform
