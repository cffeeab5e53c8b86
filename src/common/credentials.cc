// Masking credentials inside raw reply texts.
#include "common/credentials.h"

#include <algorithm>
#include <optional>

#include "common/ascii.h"
#include "common/ascii_case.h"
#include "common/known_secrets.h"

namespace cirrun {

namespace {

// The longest credential key, each character written as a six-byte escape.
constexpr size_t kLongestEscapedKey = 6 * 18;

bool IsCredentialKeyName(std::string_view key) {
  return std::any_of(
      kCredentialReplyKeys.begin(), kCredentialReplyKeys.end(),
      [&](std::string_view known) { return EqualsIgnoreCase(key, known); });
}

// The content of a key token with its JSON escapes decoded, or nothing when
// it holds an escape that cannot spell a credential key (malformed, or
// beyond ASCII).
std::optional<std::string> UnescapedKey(std::string_view raw) {
  if (raw.size() > kLongestEscapedKey) {
    return std::nullopt;
  }
  std::string key;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      key += raw[i];
      continue;
    }
    if (++i == raw.size()) {
      return std::nullopt;
    }
    constexpr std::string_view kShortEscapes = "\"\\/bfnrt";
    constexpr std::string_view kEscaped = "\"\\/\b\f\n\r\t";
    if (const size_t short_escape = kShortEscapes.find(raw[i]);
        short_escape != std::string_view::npos) {
      key += kEscaped[short_escape];
      continue;
    }
    if (raw[i] != 'u' || raw.size() - i <= 4) {
      return std::nullopt;
    }
    int code = 0;
    for (size_t digit = 1; digit <= 4; ++digit) {
      const int value = HexDigitValue(raw[i + digit]);
      if (value < 0) {
        return std::nullopt;
      }
      code = code * 16 + value;
    }
    if (code >= 0x80) {
      return std::nullopt;
    }
    key += static_cast<char>(code);
    i += 4;
  }
  return key;
}

// Whether the content of a string token spells a credential key, written
// plainly or with JSON escapes.
bool IsCredentialKey(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) {
    return IsCredentialKeyName(raw);
  }
  const std::optional<std::string> key = UnescapedKey(raw);
  return key && IsCredentialKeyName(*key);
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

// One past the bracket that closes the array or object opening at `open`,
// brackets inside strings not counted; nothing when the text ends first.
std::optional<size_t> ContainerEnd(std::string_view text, size_t open) {
  size_t depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = StringTokenEnd(text, i);
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && --depth == 0) {
      return i + 1;
    }
  }
  return std::nullopt;
}

// One past the number or literal (true, false, null) starting at `at`, or
// nothing when none starts there.
std::optional<size_t> ScalarEnd(std::string_view text, size_t at) {
  for (const std::string_view literal : {"true", "false", "null"}) {
    if (text.substr(at, literal.size()) == literal) {
      return at + literal.size();
    }
  }
  if (text[at] != '-' && !IsAsciiDigit(text[at])) {
    return std::nullopt;
  }
  size_t end = at + 1;
  while (end < text.size() && (IsAsciiDigit(text[end]) ||
                               std::string_view("+-.eE").find(text[end]) !=
                                   std::string_view::npos)) {
    ++end;
  }
  return end;
}

// Where the value after a credential key starts (past blanks, ":" and
// blanks), or nothing when no ":" follows the key.
std::optional<size_t> ValueStart(std::string_view text, size_t after_key) {
  size_t at = after_key;
  while (at < text.size() && IsJsonSpace(text[at])) {
    ++at;
  }
  if (at == text.size() || text[at] != ':') {
    return std::nullopt;
  }
  ++at;
  while (at < text.size() && IsJsonSpace(text[at])) {
    ++at;
  }
  if (at == text.size()) {
    return std::nullopt;
  }
  return at;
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
    const std::optional<size_t> value =
        IsCredentialKey(text.substr(open + 1, close - open - 1))
            ? ValueStart(text, next)
            : std::nullopt;
    if (value && text[*value] == '"') {
      // A value cut off by the end of the text is masked to the end.
      const size_t value_end = StringTokenEnd(text, *value);
      RememberSecret(text.substr(*value + 1, value_end - *value - 1));
      out.append(text.substr(copied, *value + 1 - copied));
      out.append(kSecretMask);
      copied = value_end;
      next = value_end < text.size() ? value_end + 1 : value_end;
    } else if (value) {
      const bool container = text[*value] == '[' || text[*value] == '{';
      const std::optional<size_t> value_end =
          container ? ContainerEnd(text, *value) : ScalarEnd(text, *value);
      if (value_end) {
        if (text[*value] == '-' || IsAsciiDigit(text[*value])) {
          RememberSecret(text.substr(*value, *value_end - *value));
        }
        out.append(text.substr(copied, *value - copied));
        out.append(kSecretMask);
        copied = *value_end;
        next = *value_end;
      }
    }
    open = next < text.size() ? text.find('"', next) : std::string_view::npos;
  }
  out.append(text.substr(copied));
  return out;
}

void RememberCredentialsInText(std::string_view text) {
  // Masking by key remembers each value it masks; the copy is not needed.
  static_cast<void>(MaskCredentialsInText(text));
}

}  // namespace cirrun
