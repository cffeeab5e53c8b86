// Display width: grapheme clusters measured by their East Asian width.
#include "console/display_width.h"

#include <cstdint>

#include "common/ascii.h"
#include "common/environment.h"
#include "console/code_page.h"
#include "console/unicode.h"

namespace cirrun::console {
namespace {

// Length of the escape sequence ESC "[" (digits{1,3} (";" digits{1,3})*)?
// followed by "m", "K" or "|" at the start of `text`, or 0 when none starts
// there. Such sequences colour or clear the line and take no columns.
size_t EscapeSequenceLength(std::string_view text) {
  if (text.size() < 3 || text[0] != '\x1b' || text[1] != '[') {
    return 0;
  }
  size_t pos = 2;
  if (IsAsciiDigit(text[pos])) {
    while (true) {
      size_t digits = 0;
      while (pos < text.size() && IsAsciiDigit(text[pos]) && digits < 3) {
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
int CodePointWidth(char32_t code_point, bool east_asian) {
  const int width = CharWidth(code_point);
  if (width == 0 || width == 2) {
    return width;
  }
  if (east_asian && IsEastAsianAmbiguous(code_point)) {
    return 2;
  }
  return 1;
}

}  // namespace

int DisplayWidth(std::string_view text, bool east_asian) {
  const size_t size = text.size();
  int width = 0;
  size_t pos = 0;
  GraphemeBreaker clusters;
  bool cluster_counted = false;  // the cluster's width is already added
  while (pos < size) {
    // Escape sequences vanish: the text around them is measured as if they
    // were not there, so they do not split a cluster either.
    if (const size_t length = EscapeSequenceLength(text.substr(pos));
        length > 0) {
      pos += length;
      continue;
    }
    char32_t code_point = 0;
    const size_t length = DecodeUtf8(text.substr(pos), code_point);
    if (length == 0) {
      // A byte that starts no valid character is one column of its own and
      // ends the cluster before it.
      width += 1;
      pos += 1;
      clusters.Reset();
      continue;
    }
    pos += length;
    if (clusters.StartsCluster(code_point)) {
      cluster_counted = false;
    }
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

bool EastAsianMode(const char* variable, std::optional<unsigned> code_page) {
  if (variable != nullptr && *variable != '\0') {
    return std::string_view(variable) == "1";
  }
  if (!code_page) {
    return false;
  }
  // Japanese, Simplified Chinese, Korean, Traditional Chinese, EUC Japanese.
  for (const unsigned east_asian : {932U, 936U, 949U, 950U, 51932U}) {
    if (*code_page == east_asian) {
      return true;
    }
  }
  return false;
}

bool EastAsianModeFromEnvironment() {
  return EastAsianMode(EnvironmentValue("RUNEWIDTH_EASTASIAN"),
                       ConsoleOutputCodePage());
}

}  // namespace cirrun::console
