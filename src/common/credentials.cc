// Masking credentials inside raw reply texts.
#include "common/credentials.h"

#include <algorithm>

#include "common/ascii.h"

namespace cirrun {

namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

bool IsCredentialKey(std::string_view key) {
  return std::any_of(kCredentialReplyKeys.begin(), kCredentialReplyKeys.end(),
                     [&](std::string_view known) {
                       return EqualsIgnoringAsciiCase(key, known);
                     });
}

// The end of the string token whose opening quote is at `open`: the index of
// its closing quote, or text.size() when the text ends inside it.
size_t StringTokenEnd(std::string_view text, size_t open) {
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;  // the escaped character cannot close the token
    } else if (text[i] == '"') {
      return i;
    }
  }
  return text.size();
}

}  // namespace

bool IsCredentialOption(std::string_view name) {
  return std::find(kCredentialOptions.begin(), kCredentialOptions.end(),
                   name) != kCredentialOptions.end();
}

std::string MaskCredentialsInText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;  // text before this index is in `out` already
  size_t open = text.find('"');
  while (open != std::string_view::npos) {
    const size_t close = StringTokenEnd(text, open);
    if (close == text.size()) {
      break;
    }
    size_t next = close + 1;
    if (IsCredentialKey(text.substr(open + 1, close - open - 1))) {
      size_t at = next;
      while (at < text.size() && IsJsonSpace(text[at])) {
        ++at;
      }
      if (at < text.size() && text[at] == ':') {
        ++at;
        while (at < text.size() && IsJsonSpace(text[at])) {
          ++at;
        }
        if (at < text.size() && text[at] == '"') {
          // A value cut off by the end of the text is masked to the end.
          const size_t value_end = StringTokenEnd(text, at);
          out.append(text.substr(copied, at + 1 - copied));
          out.append(kSecretMask);
          copied = value_end;
          next = value_end < text.size() ? value_end + 1 : value_end;
        }
      }
    }
    open = next < text.size() ? text.find('"', next) : std::string_view::npos;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace cirrun
