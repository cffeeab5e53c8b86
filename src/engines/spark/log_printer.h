// The driver-log printer: writes page texts on a thread of its own, so that
// fetching the next page does not wait for the console.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engines/spark/log_channel.h"

namespace cirrun::engines::spark {

/// A log printer. Run is the loop of the printer thread; the other calls
/// come from the main thread while Run is running.
class Printer {
 public:
  virtual ~Printer() = default;
  /// Waits until every text handed over has been written, then writes one
  /// empty line. Run returns afterwards.
  virtual void Close() = 0;
  /// Hands `text` over for printing; waits while the printer is still
  /// behind.
  virtual void Log(std::string text) = 0;
  /// Writes the texts handed over, in order, until Close or Stop.
  virtual void Run() = 0;
  /// Waits until every text handed over has been written, so that a line
  /// printed next comes after them. A printer that writes each text as it
  /// is handed over has nothing to wait for.
  virtual void Flush() {}
  /// Lets Run return once the texts handed over are written, without the
  /// empty line of Close.
  virtual void Stop() = 0;
};

/// Writes each non-empty text followed by a line end, in one write; empty
/// texts are skipped. At most one text waits while another is written; a
/// text handed over after Close or Stop is dropped.
class defaultPrinter : public Printer {
 public:
  using WriteFunction = std::function<void(std::string_view)>;

  /// `write` receives every output of the printer; console::Write unless a
  /// test supplies another.
  explicit defaultPrinter(WriteFunction write);

  void Close() override;
  void Log(std::string text) override;
  void Run() override;
  void Flush() override;
  void Stop() override;

 private:
  WriteFunction write_;
  LogChannel logCh_;
  std::mutex mutex_;
  std::condition_variable finished_changed_;
  bool finished_ = false;  // Run has written everything and returned
  uint64_t handed_ = 0;    // texts accepted by the channel
  uint64_t written_ = 0;   // texts Run has taken and written
};

/// A defaultPrinter writing to standard output through console::Write.
std::shared_ptr<Printer> NewDefaultPrinter();

}  // namespace cirrun::engines::spark
