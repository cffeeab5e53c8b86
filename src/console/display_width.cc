// Display width: grapheme clusters measured by their East Asian width.
#include "console/display_width.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>

#include "console/east_asian_ambiguous.h"

namespace cirrun::console {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the escape sequence ESC "[" (digits{1,3} (";" digits{1,3})*)?
// followed by "m", "K" or "|" at the start of `text`, or 0 when none starts
// there. Such sequences colour or clear the line and take no columns.
size_t EscapeSequenceLength(std::string_view text) {
  if (text.size() < 3 || text[0] != '\x1b' || text[1] != '[') {
    return 0;
  }
  size_t pos = 2;
  if (IsDigit(text[pos])) {
    while (true) {
      size_t digits = 0;
      while (pos < text.size() && IsDigit(text[pos]) && digits < 3) {
        ++pos;
        ++digits;
      }
      if (digits == 0) {
        return 0;  // ";" must be followed by a group of digits
      }
      if (pos < text.size() && text[pos] == ';') {
        ++pos;
        continue;
      }
      break;
    }
  }
  if (pos < text.size() &&
      (text[pos] == 'm' || text[pos] == 'K' || text[pos] == '|')) {
    return pos + 1;
  }
  return 0;
}

// Columns of one code point: 0 for control, combining and other zero-width
// characters, 2 for wide and fullwidth ones, 2 for ambiguous ones in East
// Asian mode, else 1.
int CodePointWidth(utf8proc_int32_t code_point, bool east_asian) {
  const int width = utf8proc_charwidth(code_point);
  if (width == 0 || width == 2) {
    return width;
  }
  if (east_asian && IsEastAsianAmbiguous(static_cast<char32_t>(code_point))) {
    return 2;
  }
  return 1;
}

}  // namespace

int DisplayWidth(std::string_view text, bool east_asian) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const size_t size = text.size();
  int width = 0;
  size_t pos = 0;
  utf8proc_int32_t previous = -1;  // last code point of the current cluster
  utf8proc_int32_t break_state = 0;
  bool cluster_counted = false;  // the cluster's width is already added
  while (pos < size) {
    // Escape sequences vanish: the text around them is measured as if they
    // were not there, so they do not split a cluster either.
    if (const size_t length = EscapeSequenceLength(text.substr(pos));
        length > 0) {
      pos += length;
      continue;
    }
    utf8proc_int32_t code_point = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(
        bytes + pos, static_cast<utf8proc_ssize_t>(size - pos), &code_point);
    if (length <= 0) {
      // A byte that starts no valid character is one column of its own and
      // ends the cluster before it.
      width += 1;
      pos += 1;
      previous = -1;
      break_state = 0;
      continue;
    }
    pos += static_cast<size_t>(length);
    if (previous < 0 ||
        utf8proc_grapheme_break_stateful(previous, code_point, &break_state)) {
      cluster_counted = false;
    }
    previous = code_point;
    // A cluster is as wide as its first code point that takes any columns.
    if (!cluster_counted) {
      const int code_point_width = CodePointWidth(code_point, east_asian);
      if (code_point_width > 0) {
        width += code_point_width;
        cluster_counted = true;
      }
    }
  }
  return width;
}

bool EastAsianModeFromEnvironment() {
  // This platform has no console code page to fall back on, so an unset or
  // empty variable means off.
  const char* value = std::getenv("RUNEWIDTH_EASTASIAN");
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace cirrun::console
