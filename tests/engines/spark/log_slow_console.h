// A console that lags behind: records what a log printer writes, taking a
// while over each write.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engines/spark/log_printer.h"

namespace cirrun::engines::spark {

class SlowConsole {
 public:
  /// The write function to give a defaultPrinter.
  defaultPrinter::WriteFunction Writer() {
    return [this](std::string_view text) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::lock_guard lock(mutex_);
      writes_.emplace_back(text);
    };
  }
  /// Every write so far, in order.
  std::vector<std::string> Writes() {
    std::lock_guard lock(mutex_);
    return writes_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> writes_;
};

}  // namespace cirrun::engines::spark
