// The default driver-log printer.
#include "engines/spark/log_printer.h"

#include <utility>

#include "console/output.h"
#include "console/service_text.h"

namespace cirrun::engines::spark {
namespace {

// The main thread stays at most one page ahead of the console.
constexpr size_t kLogChannelCapacity = 1;

}  // namespace

defaultPrinter::defaultPrinter(WriteFunction write)
    : write_(std::move(write)), logCh_(kLogChannelCapacity) {}

void defaultPrinter::Log(std::string text) {
  if (logCh_.Send(std::move(text))) {
    std::lock_guard lock(mutex_);
    ++handed_;
  }
}

void defaultPrinter::Run() {
  while (std::optional<std::string> text = logCh_.Receive()) {
    if (!text->empty()) {
      text->push_back('\n');
      write_(*text);
    }
    std::lock_guard lock(mutex_);
    ++written_;
    finished_changed_.notify_all();
  }
  std::lock_guard lock(mutex_);
  finished_ = true;
  finished_changed_.notify_all();
}

void defaultPrinter::Close() {
  // No cut-off: a slow console still gets every page before the view ends.
  logCh_.Close();
  std::unique_lock lock(mutex_);
  finished_changed_.wait(lock, [this] { return finished_; });
  lock.unlock();
  write_("\n");
}

void defaultPrinter::Flush() {
  std::unique_lock lock(mutex_);
  finished_changed_.wait(lock,
                         [this] { return finished_ || written_ >= handed_; });
}

void defaultPrinter::Stop() { logCh_.Close(); }

std::shared_ptr<Printer> NewDefaultPrinter() {
  return std::make_shared<defaultPrinter>([](std::string_view text) {
    console::Write(console::ShownServiceText(text));
  });
}

}  // namespace cirrun::engines::spark
