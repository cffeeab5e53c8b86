// Standard output: whole messages written under the console lock, or
// captured.
#include "console/output.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "common/known_secrets.h"
#include "console/status_line.h"
#include "console/stdout_writer.h"

namespace cirrun::console {
namespace {

// The innermost live capture, or null when output goes to the terminal.
// Guarded by ConsoleLock().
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
  std::lock_guard lock(ConsoleLock());
  if (active_capture != nullptr) {
    active_capture->buffer_.append(text);
    return;
  }
  EraseStatusLineLocked(Stream::kStdout);
  WriteToStdout(text);
}

ScopedOutputCapture::ScopedOutputCapture() {
  std::lock_guard lock(ConsoleLock());
  previous_ = active_capture;
  active_capture = this;
}

ScopedOutputCapture::~ScopedOutputCapture() {
  std::lock_guard lock(ConsoleLock());
  active_capture = previous_;
}

ScopedOutputDiscard::ScopedOutputDiscard() { discarding = true; }

ScopedOutputDiscard::~ScopedOutputDiscard() { discarding = false; }

std::string ScopedOutputCapture::Text() const {
  std::lock_guard lock(ConsoleLock());
  return buffer_;
}

}  // namespace cirrun::console
