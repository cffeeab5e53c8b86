// Finding a secret in the spellings a JSON string may give it.
#include "common/escaped_secret.h"

#include "common/ascii.h"
#include "common/mask.h"

namespace cirrun {

namespace {

// The letter of the two-byte escape of `byte`, or 0 when it has none.
char ShortEscape(char byte) {
  switch (byte) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '/':
      return '/';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

// The length of an escape of `byte` at the start of `text`, or 0.
size_t EscapeOf(char byte, std::string_view text) {
  if (text.size() < 2 || text[0] != '\\') {
    return 0;
  }
  if (const char letter = ShortEscape(byte); letter != 0 && text[1] == letter) {
    return 2;
  }
  if (text.size() < 6 || text[1] != 'u' || text[2] != '0' || text[3] != '0') {
    return 0;
  }
  const int high = HexDigitValue(text[4]);
  const int low = HexDigitValue(text[5]);
  if (high < 0 || low < 0 ||
      high * 16 + low != static_cast<unsigned char>(byte)) {
    return 0;
  }
  return 6;
}

}  // namespace

bool HasEscapedSpelling(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  return code < 0x20 || code == 0x7F || byte == '"' || byte == '\\' ||
         byte == '/' || byte == '<' || byte == '>' || byte == '&';
}

size_t EscapedSpellingAt(std::string_view text, size_t at,
                         std::string_view secret) {
  size_t pos = at;
  for (const char byte : secret) {
    // An escape starts with a backslash, so only a backslash can be read
    // both ways: as an escape first, as in a JSON string.
    const size_t escape =
        HasEscapedSpelling(byte) ? EscapeOf(byte, text.substr(pos)) : 0;
    if (escape > 0) {
      pos += escape;
    } else if (pos < text.size() && text[pos] == byte) {
      ++pos;
    } else {
      return 0;
    }
  }
  return pos - at;
}

std::optional<std::string> MaskEscapedSpellings(std::string_view text,
                                                std::string_view secret) {
  if (secret.empty()) {
    return std::nullopt;
  }
  // A spelling starts with the secret's first byte or with a backslash
  // escaping it; the bytes before the first escapable one are plain.
  size_t plain = 0;
  while (plain < secret.size() && !HasEscapedSpelling(secret[plain])) {
    ++plain;
  }
  std::optional<std::string> out;
  size_t copied = 0;
  size_t at = 0;
  while (at < text.size()) {
    at = plain > 0 ? text.find(secret.substr(0, plain), at)
                   : text.find_first_of(std::string{secret[0], '\\'}, at);
    if (at == std::string_view::npos) {
      break;
    }
    const size_t length = EscapedSpellingAt(text, at, secret);
    if (length == 0) {
      ++at;
      continue;
    }
    if (!out) {
      out.emplace();
    }
    out->append(text.substr(copied, at - copied));
    out->append(kSecretMask);
    at += length;
    copied = at;
  }
  if (out) {
    out->append(text.substr(copied));
  }
  return out;
}

}  // namespace cirrun
