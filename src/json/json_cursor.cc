// Reading JSON text in one pass, straight into records: a strict check of
// the whole text first, then a cursor that reads the checked text.
#include "json/json_cursor.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <nlohmann/json.hpp>

#include "common/ascii.h"
#include "common/utf8.h"
#include "json/json_text.h"

namespace cirrun::json::detail {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The strict grammar of RFC 8259, as the parser library applies it (lone
// surrogate escapes and raw control characters in strings refused).
class Checker {
 public:
  Checker(std::string_view text,
          std::vector<std::pair<std::size_t, std::size_t>>& long_arrays)
      : text_(text), long_arrays_(long_arrays) {
    if (text_.starts_with(kByteOrderMark)) {
      pos_ = kByteOrderMark.size();
    }
  }

  bool Document() {
    if (!Value(0)) {
      return false;
    }
    Blanks();
    return pos_ == text_.size();
  }

 private:
  char At() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool Take(char c) {
    if (At() != c || pos_ >= text_.size()) {
      return false;
    }
    ++pos_;
    return true;
  }
  void Blanks() {
    while (pos_ < text_.size() && IsJsonSpace(text_[pos_])) {
      ++pos_;
    }
  }

  bool Value(std::size_t depth) {
    Blanks();
    switch (At()) {
      case '{':
      case '[':
        return depth < kMaxJsonDepth && Container(depth);
      case '"':
        return String();
      case 't':
        return Word("true");
      case 'f':
        return Word("false");
      case 'n':
        return Word("null");
      default:
        return Number();
    }
  }

  bool Container(std::size_t depth) {
    const std::size_t start = pos_;
    const bool object = text_[pos_] == '{';
    const char close = object ? '}' : ']';
    ++pos_;
    Blanks();
    if (Take(close)) {
      return true;
    }
    for (std::size_t items = 1;; ++items) {
      if (object) {
        Blanks();
        if (!String()) {
          return false;
        }
        Blanks();
        if (!Take(':')) {
          return false;
        }
      }
      if (!Value(depth + 1)) {
        return false;
      }
      Blanks();
      if (Take(close)) {
        if (!object && items >= kLongArray) {
          long_arrays_.emplace_back(start, items);
        }
        return true;
      }
      if (!Take(',')) {
        return false;
      }
    }
  }

  bool Word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) {
      return false;
    }
    pos_ += word.size();
    return true;
  }

  bool Digits() {
    std::size_t start = pos_;
    while (pos_ < text_.size() && IsAsciiDigit(text_[pos_])) {
      ++pos_;
    }
    return pos_ > start;
  }

  bool Number() {
    Take('-');
    if (!Take('0') && (!IsAsciiDigit(At()) || !Digits())) {
      return false;
    }
    if (Take('.') && !Digits()) {
      return false;
    }
    if (At() == 'e' || At() == 'E') {
      ++pos_;
      if (!Take('+')) {
        Take('-');
      }
      return Digits();
    }
    return true;
  }

  // Four hexadecimal digits after "\u"; -1 when they are not.
  int Escape16() {
    if (pos_ + 4 > text_.size()) {
      return -1;
    }
    int value = 0;
    for (int i = 0; i < 4; ++i) {
      int digit = HexDigitValue(text_[pos_ + i]);
      if (digit < 0) {
        return -1;
      }
      value = value * 16 + digit;
    }
    pos_ += 4;
    return value;
  }

  bool String() {
    if (!Take('"')) {
      return false;
    }
    while (pos_ < text_.size()) {
      unsigned char c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') {
        return true;
      }
      if (c < 0x20) {
        return false;
      }
      if (c != '\\') {
        continue;
      }
      char kind = At();
      ++pos_;
      if (std::strchr("\"\\/bfnrt", kind) != nullptr && kind != '\0') {
        continue;
      }
      if (kind != 'u') {
        return false;
      }
      int unit = Escape16();
      if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
        return false;
      }
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (!Take('\\') || !Take('u')) {
          return false;
        }
        int low = Escape16();
        if (low < 0xDC00 || low > 0xDFFF) {
          return false;
        }
      }
    }
    return false;
  }

  std::string_view text_;
  std::vector<std::pair<std::size_t, std::size_t>>& long_arrays_;
  std::size_t pos_ = 0;
};

// The parser library's account of why `text` is not JSON; it reads the
// text again only when the check has refused it.
class ErrorCatcher final : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return false; }
  bool key(string_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    error_ = error.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (const auto tag_end = error_.find("] "); tag_end != std::string::npos) {
      error_.erase(0, tag_end + 2);
    }
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  bool Open() {
    if (depth_ >= kMaxJsonDepth) {
      error_ =
          "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }

  std::size_t depth_ = 0;
  std::string error_;
};

Error ParseError(std::string_view text) {
  try {
    ErrorCatcher catcher;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &catcher)) {
      return Error(catcher.error());
    }
    // The check is stricter than the library nowhere; should they ever
    // disagree, the text is still refused.
    return Error("parse error: not accepted as JSON");
  } catch (const std::exception& error) {
    return Error(error.what());  // only allocation can throw
  }
}

}  // namespace

Result<JsonCursor> CheckJson(std::string_view body, JsonDocument& document) {
  std::string_view text = body;
  if (!IsWellFormedUtf8(body)) {
    document.repaired = ReplaceInvalidUtf8(body);
    text = document.repaired;
  }
  if (!Checker(text, document.long_arrays).Document()) {
    return ParseError(text);
  }
  // Inner arrays close first; reading looks them up by where they open.
  std::sort(document.long_arrays.begin(), document.long_arrays.end());
  return JsonCursor(text, &document);
}

JsonCursor::JsonCursor(std::string_view text, const JsonDocument* document)
    : text_(text), document_(document) {
  if (text_.starts_with(kByteOrderMark)) {
    pos_ = kByteOrderMark.size();
  }
}

void JsonCursor::SkipBlanks() {
  while (IsJsonSpace(text_[pos_])) {
    ++pos_;
  }
}

JsonCursor::Kind JsonCursor::Peek() {
  SkipBlanks();
  switch (text_[pos_]) {
    case 'n':
      return Kind::kNull;
    case 't':
    case 'f':
      return Kind::kBoolean;
    case '"':
      return Kind::kString;
    case '[':
      return Kind::kArray;
    case '{':
      return Kind::kObject;
    default:
      return Kind::kNumber;
  }
}

void JsonCursor::Skip() {
  switch (Peek()) {
    case Kind::kNull:
    case Kind::kBoolean:
      // "null", "true", "false": letters up to the next delimiter.
      while (pos_ < text_.size() && text_[pos_] >= 'a' && text_[pos_] <= 'z') {
        ++pos_;
      }
      return;
    case Kind::kNumber:
      while (pos_ < text_.size() &&
             std::strchr("+-.0123456789eE", text_[pos_]) != nullptr &&
             text_[pos_] != '\0') {
        ++pos_;
      }
      return;
    case Kind::kString:
      ++pos_;
      for (pos_ = PlainRunEnd(pos_); text_[pos_] == '\\';
           pos_ = PlainRunEnd(pos_ + 2)) {
      }
      ++pos_;
      return;
    case Kind::kArray:
    case Kind::kObject: {
      const bool object = text_[pos_] == '{';
      Enter();
      while (Next()) {
        Skip();  // an item, or a member's key
        if (object) {
          SkipBlanks();
          ++pos_;  // the colon
          Skip();
        }
      }
      return;
    }
  }
}

bool JsonCursor::ReadBoolean() {
  bool value = text_[pos_] == 't';
  pos_ += value ? 4 : 5;
  return value;
}

JsonCursor::Number JsonCursor::ReadNumber() {
  const std::size_t start = pos_;
  const bool negative = text_[pos_] == '-';
  pos_ += negative ? 1 : 0;
  bool whole = true;
  bool fits = true;
  uint64_t magnitude = 0;
  for (; pos_ < text_.size(); ++pos_) {
    char c = text_[pos_];
    if (IsAsciiDigit(c)) {
      if (whole) {
        unsigned digit = static_cast<unsigned>(c - '0');
        fits = fits && magnitude <= (UINT64_MAX - digit) / 10;
        magnitude = magnitude * 10 + digit;
      }
    } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
      whole = false;
    } else {
      break;
    }
  }
  std::string_view written = text_.substr(start, pos_ - start);
  Number number;
  constexpr uint64_t kMax = static_cast<uint64_t>(INT64_MAX);
  if (whole && fits && (negative ? magnitude <= kMax + 1 : magnitude <= kMax)) {
    number.integer = negative ? static_cast<int64_t>(0 - magnitude)
                              : static_cast<int64_t>(magnitude);
    number.text = std::to_string(*number.integer);
  } else {
    number.text = std::string(written);
  }
  return number;
}

std::size_t JsonCursor::PlainRunEnd(std::size_t from) const {
  const char* at = text_.data() + from;
  const char* const end = text_.data() + text_.size();
  // Eight bytes at a time while none is a quote or a backslash: a byte of
  // the word equal to one of them turns into a zero byte, and a zero byte
  // sets its high bit in (x - 0x01...) & ~x.
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  while (end - at >= 8) {
    uint64_t word;
    std::memcpy(&word, at, sizeof(word));
    const uint64_t quotes = word ^ (kOnes * '"');
    const uint64_t backslashes = word ^ (kOnes * '\\');
    if ((((quotes - kOnes) & ~quotes) |
         ((backslashes - kOnes) & ~backslashes)) &
        kHighs) {
      break;
    }
    at += 8;
  }
  // The checker has made sure the string is closed.
  while (*at != '"' && *at != '\\') {
    ++at;
  }
  return static_cast<std::size_t>(at - text_.data());
}

void JsonCursor::ReadString(std::string& out) {
  ++pos_;
  const std::size_t start = pos_;
  pos_ = PlainRunEnd(pos_);
  const std::string_view plain = text_.substr(start, pos_ - start);
  if (plain.size() > out.capacity()) {
    // A string of the exact size: growing `out` would round its capacity
    // up to twice its small buffer, a third more memory for each id and
    // time of a long list.
    out = std::string(plain);
  } else {
    out.assign(plain);
  }
  while (text_[pos_] != '"') {
    // An escape: the checker has made sure it is whole and valid.
    char kind = text_[pos_ + 1];
    pos_ += 2;
    switch (kind) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        auto unit = [this] {
          uint32_t value = 0;
          for (int i = 0; i < 4; ++i) {
            value = value * 16 +
                    static_cast<uint32_t>(HexDigitValue(text_[pos_++]));
          }
          return value;
        };
        uint32_t code_point = unit();
        if (code_point >= 0xD800 && code_point <= 0xDBFF) {
          pos_ += 2;  // "\u" of the low surrogate
          code_point =
              0x10000 + ((code_point - 0xD800) << 10) + (unit() - 0xDC00);
        }
        AppendUtf8(out, static_cast<char32_t>(code_point));
        break;
      }
      default:  // '"', '\\' and '/' stand for themselves
        out += kind;
    }
    const std::size_t run = pos_;
    pos_ = PlainRunEnd(pos_);
    out.append(text_.substr(run, pos_ - run));
  }
  ++pos_;
}

bool JsonCursor::Next() {
  SkipBlanks();
  char c = text_[pos_];
  if (c == ']' || c == '}') {
    ++pos_;
    return false;
  }
  if (c == ',') {
    ++pos_;
    SkipBlanks();
  }
  return true;
}

std::string_view JsonCursor::ReadKey(std::string& scratch) {
  std::string_view key;
  const std::size_t end = PlainRunEnd(pos_ + 1);
  if (text_[end] == '"') {
    key = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
  } else {
    ReadString(scratch);
    key = scratch;
  }
  SkipBlanks();
  ++pos_;  // the colon
  return key;
}

std::size_t JsonCursor::CountItems() const {
  JsonCursor copy = *this;
  copy.Peek();
  if (document_ != nullptr) {
    const auto& counted = document_->long_arrays;
    auto found = std::lower_bound(counted.begin(), counted.end(),
                                  std::make_pair(copy.pos_, std::size_t{0}));
    if (found != counted.end() && found->first == copy.pos_) {
      return found->second;
    }
  }
  copy.Enter();
  std::size_t count = 0;
  while (copy.Next()) {
    copy.Skip();
    ++count;
  }
  return count;
}

std::string DescribeJson(JsonCursor cursor) {
  switch (cursor.Peek()) {
    case JsonCursor::Kind::kNull:
      return "null";
    case JsonCursor::Kind::kBoolean:
      return "boolean";
    case JsonCursor::Kind::kNumber:
      return "number " + cursor.ReadNumber().text;
    case JsonCursor::Kind::kString:
      return "string";
    case JsonCursor::Kind::kArray:
      return "array";
    case JsonCursor::Kind::kObject:
      return "object";
  }
  return "value";
}

}  // namespace cirrun::json::detail
