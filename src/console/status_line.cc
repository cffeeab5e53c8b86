// The status line: drawn and erased with carriage returns and blanks alone,
// which every terminal and console understands, escape sequences or not.
#include "console/status_line.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/environment.h"
#include "common/known_secrets.h"
#include "common/utf8.h"
#include "common/write_all.h"
#include "console/display_width.h"
#include "console/stdout_writer.h"

namespace cirrun::console {
namespace {

constexpr int kStandardError = 2;
// The width assumed of a terminal that does not tell its own.
constexpr int kDefaultColumns = 80;

// The line shown now, if any. Guarded by ConsoleLock().
StatusLine* active_line = nullptr;

void WriteToStream(Stream stream, std::string_view bytes) {
  if (stream == Stream::kStdout) {
    WriteToStdout(bytes);
  } else {
    static_cast<void>(WriteAll(kStandardError, bytes));
  }
}

std::string Blanked(int width) {
  std::string bytes = "\r";
  bytes.append(static_cast<size_t>(width), ' ');
  bytes += '\r';
  return bytes;
}

}  // namespace

bool StatusLineWanted(Stream stream) {
  if (const char* term = EnvironmentValue("TERM");
      term != nullptr && std::string_view(term) == "dumb") {
    return false;
  }
  return StreamIsTerminal(stream);
}

std::mutex& ConsoleLock() {
  static std::mutex lock;
  return lock;
}

void EraseStatusLineLocked(Stream stream) {
  if (active_line != nullptr && active_line->stream_ == stream) {
    active_line->EraseLocked();
  }
}

std::string_view FitToColumns(std::string_view text, int columns,
                              bool east_asian) {
  if (DisplayWidth(text, east_asian) <= columns) {
    return text;
  }
  // Grow the cut a character at a time: marks that join the character
  // before them take no column and stay with it.
  size_t fits = 0;
  for (size_t end = 0; end < text.size();) {
    char32_t code_point = 0;
    const size_t length = DecodeUtf8(text.substr(end), code_point);
    end += length == 0 ? 1 : length;
    if (DisplayWidth(text.substr(0, end), east_asian) > columns) {
      break;
    }
    fits = end;
  }
  return text.substr(0, fits);
}

StatusLine::StatusLine(Stream stream)
    : StatusLine(
          stream,
          [stream](std::string_view bytes) { WriteToStream(stream, bytes); },
          [stream] {
            return TerminalColumns(stream).value_or(kDefaultColumns);
          }) {}

StatusLine::StatusLine(Stream stream, Writer writer, Columns columns)
    : stream_(stream),
      writer_(std::move(writer)),
      columns_(std::move(columns)),
      east_asian_(EastAsianModeFromEnvironment()) {
  std::lock_guard lock(ConsoleLock());
  active_line = this;
}

StatusLine::~StatusLine() {
  std::lock_guard lock(ConsoleLock());
  EraseLocked();
  if (active_line == this) {
    active_line = nullptr;
  }
}

void StatusLine::Show(std::string_view text) {
  const std::optional<std::string> masked = ProcessSecrets().Mask(text);
  if (masked) {
    text = *masked;
  }
  std::lock_guard lock(ConsoleLock());
  const std::string_view fitted =
      FitToColumns(text, std::max(columns_() - 1, 1), east_asian_);
  std::string bytes = shown_width_ > 0 ? Blanked(shown_width_) : "\r";
  bytes.append(fitted);
  writer_(bytes);
  shown_width_ = DisplayWidth(fitted, east_asian_);
}

void StatusLine::EraseLocked() {
  if (shown_width_ == 0) {
    return;
  }
  writer_(Blanked(shown_width_));
  shown_width_ = 0;
}

}  // namespace cirrun::console
