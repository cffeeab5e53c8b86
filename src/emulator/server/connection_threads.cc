// The emulator's connection workers: one thread for each open connection.
#include "emulator/server/connection_threads.h"

#include <utility>

namespace cirrun::emulator {

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::enqueue(std::function<void()> fn) {
  std::unique_lock lock(mutex_);
  JoinFinished();
  // Waiting releases the mutex, which a worker needs in order to mark itself done.
  worker_done_.wait(lock, [this] {
    JoinFinished();
    return workers_.size() < max_threads_;
  });
  // The thread keeps a reference to its entry, which holds because list nodes stay put as others
  // come and go.
  Worker& worker = workers_.emplace_back();
  worker.thread = std::thread([this, &worker, fn = std::move(fn)] {
    fn();
    {
      std::lock_guard done_lock(mutex_);
      worker.done = true;
    }
    worker_done_.notify_all();
  });
}

void ConnectionThreads::shutdown() {
  std::list<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    // Joining happens on the swapped-out list without the mutex, or workers could not finish. A
    // second call finds nothing to join.
    workers.swap(workers_);
  }
  for (Worker& worker : workers) {
    worker.thread.join();
  }
}

void ConnectionThreads::JoinFinished() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->done) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace cirrun::emulator
