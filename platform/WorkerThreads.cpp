/*
 * Keeps started threads in a list under one mutex. Each thread sets its done flag after its work
 * returns, and Start joins and removes finished ones before adding another.
 */
#include "platform/WorkerThreads.h"

#include <utility>

namespace zintrel::platform {

void WorkerThreads::Start(std::function<void()> setUp, std::function<void()> work) {
  std::lock_guard lock(mutex_);
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->done.load(std::memory_order_acquire)) {
      if (it->thread.joinable()) it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
  // std::list keeps w's address fixed while other entries are added or erased, so the thread's
  // reference stays valid.
  Worker& w = workers_.emplace_back();
  w.thread = std::thread([&w, setUp = std::move(setUp), work = std::move(work)] {
    setUp();
    work();
    w.done.store(true, std::memory_order_release);
  });
}

void WorkerThreads::DetachAll() {
  std::lock_guard lock(mutex_);
  for (Worker& w : workers_) {
    if (w.thread.joinable()) w.thread.detach();
  }
}

void WorkerThreads::JoinAll() {
  std::list<Worker> all;
  {
    std::lock_guard lock(mutex_);
    // The threads are moved out under the lock and joined without it, so a Start during the joins
    // is not blocked.
    all.splice(all.end(), workers_);
  }
  for (Worker& w : all) {
    if (w.thread.joinable()) w.thread.join();
  }
}

}  // namespace zintrel::platform
