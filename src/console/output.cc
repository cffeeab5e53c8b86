// Standard output: whole messages written under one lock, or captured.
#include "console/output.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "common/known_secrets.h"
#include "console/stdout_writer.h"

namespace cirrun::console {
namespace {

std::mutex& OutputMutex() {
  static std::mutex mutex;
  return mutex;
}

// The innermost live capture, or null when output goes to the terminal.
// Guarded by OutputMutex().
ScopedOutputCapture* active_capture = nullptr;

// Read by every Write(), possibly on the log printer's thread.
std::atomic<bool> discarding = false;

}  // namespace

void Write(std::string_view text) {
  if (discarding) {
    return;
  }
  // Every console text passes here, so no secret the run knows leaves whole.
  const std::optional<std::string> masked = cirrun::ProcessSecrets().Mask(text);
  if (masked) {
    text = *masked;
  }
  std::lock_guard lock(OutputMutex());
  if (active_capture != nullptr) {
    active_capture->buffer_.append(text);
    return;
  }
  WriteToStdout(text);
}

ScopedOutputCapture::ScopedOutputCapture() {
  std::lock_guard lock(OutputMutex());
  previous_ = active_capture;
  active_capture = this;
}

ScopedOutputCapture::~ScopedOutputCapture() {
  std::lock_guard lock(OutputMutex());
  active_capture = previous_;
}

ScopedOutputDiscard::ScopedOutputDiscard() { discarding = true; }

ScopedOutputDiscard::~ScopedOutputDiscard() { discarding = false; }

std::string ScopedOutputCapture::Text() const {
  std::lock_guard lock(OutputMutex());
  return buffer_;
}

}  // namespace cirrun::console
