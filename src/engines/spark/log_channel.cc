// The bounded text queue of the driver-log printer.
#include "engines/spark/log_channel.h"

#include <utility>

namespace cirrun::engines::spark {

LogChannel::LogChannel(size_t capacity) : capacity_(capacity) {}

bool LogChannel::Send(std::string text) {
  std::unique_lock lock(mutex_);
  // Testing closed_ here too lets Close release a sender stuck on a full queue.
  changed_.wait(lock, [this] { return closed_ || texts_.size() < capacity_; });
  if (closed_) {
    return false;
  }
  texts_.push_back(std::move(text));
  // Senders and receivers share changed_, so notify_one could wake only a thread that still cannot
  // proceed.
  changed_.notify_all();
  return true;
}

std::optional<std::string> LogChannel::Receive() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return closed_ || !texts_.empty(); });
  // Tests the queue, not closed_, so texts queued before Close still come out first.
  if (texts_.empty()) {
    return std::nullopt;
  }
  std::string text = std::move(texts_.front());
  texts_.pop_front();
  changed_.notify_all();
  return text;
}

void LogChannel::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

}  // namespace cirrun::engines::spark
