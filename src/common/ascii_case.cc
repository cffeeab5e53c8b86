// Letter-case helpers for protocol texts.
#include "common/ascii_case.h"

#include <algorithm>

namespace cirrun {

namespace {

// Lowering and comparison share this one mapping, so they agree; bytes outside A-Z pass unchanged.
char LowerLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), LowerLetter);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first: std::equal reads b for the whole length of a.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerLetter(x) == LowerLetter(y);
         });
}

}  // namespace cirrun
