// A bounded queue of texts between the driver-log view and its printer
// thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace cirrun::engines::spark {

/// Holds at most `capacity` texts: Send waits while it is full, Receive
/// waits while it is empty. Safe between threads.
class LogChannel {
 public:
  explicit LogChannel(size_t capacity);
  LogChannel(const LogChannel&) = delete;
  LogChannel& operator=(const LogChannel&) = delete;

  /// Queues `text`, waiting while the channel is full. Returns false, with
  /// the text dropped, when the channel is or becomes closed.
  bool Send(std::string text);
  /// The oldest queued text, waiting while none is queued; nullopt once the
  /// channel is closed and every queued text has been taken.
  std::optional<std::string> Receive();
  /// No text is accepted after this; texts already queued can still be taken.
  void Close();

 private:
  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> texts_;
  bool closed_ = false;
};

}  // namespace cirrun::engines::spark
