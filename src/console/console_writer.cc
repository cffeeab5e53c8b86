// The console writer: UTF-16 conversion and escape sequences as attributes.
#include "console/console_writer.h"

#include "common/ascii.h"
#include "common/utf16.h"

namespace cirrun::console {
namespace {

// A colour or line sequence at the start of a text: ESC "[", digits and
// semicolons, then "m", "K" or "|".
struct EscapeSequence {
  size_t length = 0;  // 0 when none starts there
  std::string_view parameters;
  char final_byte = 0;
};

EscapeSequence ReadEscapeSequence(std::string_view text) {
  if (text.size() < 3 || text[0] != '\x1b' || text[1] != '[') {
    return {};
  }
  size_t pos = 2;
  while (pos < text.size() && (IsAsciiDigit(text[pos]) || text[pos] == ';')) {
    ++pos;
  }
  if (pos < text.size() &&
      (text[pos] == 'm' || text[pos] == 'K' || text[pos] == '|')) {
    return {pos + 1, text.substr(2, pos - 2), text[pos]};
  }
  return {};
}

// The attributes after the codes of a "m" sequence, starting from `current`.
uint16_t ApplyCodes(std::string_view parameters, uint16_t current,
                    uint16_t initial) {
  if (parameters.empty()) {
    return initial;
  }
  while (true) {
    const size_t end = parameters.find(';');
    const std::string_view code = parameters.substr(0, end);
    const uint16_t background = current & ~kForegroundMask;
    if (code == "0" || code == "00" || code == "000" || code.empty()) {
      current = initial;
    } else if (code == "31") {
      current = background | kForegroundRed;
    } else if (code == "32") {
      current = background | kForegroundGreen;
    }
    if (end == std::string_view::npos) {
      return current;
    }
    parameters.remove_prefix(end + 1);
  }
}

}  // namespace

void WriteToConsole(std::string_view text, ConsoleState& state,
                    ConsoleSink& sink) {
  if (!state.is_console) {
    sink.WriteBytes(text);
    return;
  }
  if (state.virtual_terminal) {
    sink.WriteText(Utf16FromUtf8(text));
    return;
  }
  size_t plain_start = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const EscapeSequence sequence = ReadEscapeSequence(text.substr(pos));
    if (sequence.length == 0) {
      ++pos;
      continue;
    }
    if (pos > plain_start) {
      sink.WriteText(
          Utf16FromUtf8(text.substr(plain_start, pos - plain_start)));
    }
    if (sequence.final_byte == 'm') {
      state.current_attributes =
          ApplyCodes(sequence.parameters, state.current_attributes,
                     state.initial_attributes);
      sink.SetAttributes(state.current_attributes);
    }
    pos += sequence.length;
    plain_start = pos;
  }
  if (pos > plain_start) {
    sink.WriteText(Utf16FromUtf8(text.substr(plain_start)));
  }
}

}  // namespace cirrun::console
