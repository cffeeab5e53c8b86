// The emulator's connection workers: one thread for each open connection.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace cirrun::emulator {

/// Serves each accepted connection on a thread of its own, so that idle
/// connections, each dropped after its read timeout, never hold up others
/// (a fixed pool of workers would queue new connections behind them). At
/// most `max_threads` run at once; a further connection waits for one to
/// end. Every thread is joined, at the latest by shutdown().
class ConnectionThreads : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(size_t max_threads) : max_threads_(max_threads) {}
  ~ConnectionThreads() override;
  ConnectionThreads(const ConnectionThreads&) = delete;
  ConnectionThreads& operator=(const ConnectionThreads&) = delete;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

 private:
  struct Worker {
    std::thread thread;
    bool done = false;  // guarded by mutex_
  };
  // Joins the workers that have finished. Call with mutex_ held.
  void JoinFinished();

  const size_t max_threads_;
  std::mutex mutex_;
  std::condition_variable worker_done_;
  std::list<Worker> workers_;  // guarded by mutex_
};

}  // namespace cirrun::emulator
