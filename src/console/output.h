// Standard output of the client: every console text goes through here, one
// whole message per write, errors ignored.
#pragma once

#include <string>
#include <string_view>

namespace cirrun::console {

/// Writes `text` to standard output in one piece. A closed or full output is
/// ignored. Safe to call from the log printer thread and the main thread.
void Write(std::string_view text);

/// While alive, Write() appends to this capture's buffer instead of standard
/// output. Captures nest: the innermost live one receives the text.
class ScopedOutputCapture {
 public:
  ScopedOutputCapture();
  ~ScopedOutputCapture();
  ScopedOutputCapture(const ScopedOutputCapture&) = delete;
  ScopedOutputCapture& operator=(const ScopedOutputCapture&) = delete;

  /// Everything written so far.
  std::string Text() const;

 private:
  friend void Write(std::string_view text);

  std::string buffer_;
  // The capture that was active before this one; restored on destruction.
  ScopedOutputCapture* previous_ = nullptr;
};

/// While alive, Write() drops its text: standard output is kept for the one
/// document a script reads. Does not nest.
class ScopedOutputDiscard {
 public:
  ScopedOutputDiscard();
  ~ScopedOutputDiscard();
  ScopedOutputDiscard(const ScopedOutputDiscard&) = delete;
  ScopedOutputDiscard& operator=(const ScopedOutputDiscard&) = delete;
};

}  // namespace cirrun::console
