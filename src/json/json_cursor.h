// Reading JSON text in one pass, straight into records: a strict check of
// the whole text first, then a cursor that reads the checked text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"

namespace cirrun::json::detail {

/// Values nested deeper than this fail to parse; no reply comes near it.
inline constexpr std::size_t kMaxJsonDepth = 1000;

class JsonCursor;

/// What checking a body leaves for reading it: a repaired copy when it was
/// not well-formed UTF-8, and the item counts of its long arrays.
struct JsonDocument {
  std::string repaired;
  /// (offset of "[", items), for arrays of at least kLongArray items.
  std::vector<std::pair<std::size_t, std::size_t>> long_arrays;
};

/// Arrays at least this long have their items counted by the check.
inline constexpr std::size_t kLongArray = 64;

/// A cursor at the start of `body`, ready to read. Bytes that are not
/// well-formed UTF-8 are read as U+FFFD. Fails unless the text is one JSON
/// value (RFC 8259, an optional byte-order mark before it, nothing after it
/// but whitespace, nesting within kMaxJsonDepth), with the message "parse
/// error at line L, column C: ...". `document` must outlive the cursor.
Result<JsonCursor> CheckJson(std::string_view body, JsonDocument& document);

/// Walks checked JSON text value by value; its reads assume the text is
/// well-formed, as CheckJson made sure.
class JsonCursor {
 public:
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };
  struct Number {
    /// Its value when written as a whole number in the signed 64-bit range.
    std::optional<int64_t> integer;
    /// How messages name it: a whole number in range as its value, any
    /// other as written.
    std::string text;
  };

  explicit JsonCursor(std::string_view text,
                      const JsonDocument* document = nullptr);

  /// The kind of the value at the cursor.
  Kind Peek();
  /// Passes over the value at the cursor, whatever it is.
  void Skip();
  void ReadNull() { pos_ += 4; }
  bool ReadBoolean();
  Number ReadNumber();
  /// Replaces `out` with the string at the cursor, escapes decoded.
  void ReadString(std::string& out);
  /// Enters the array or object at the cursor.
  void Enter() { ++pos_; }
  /// Moves to the next item or member of the container entered; false (and
  /// the container left) at its end.
  bool Next();
  /// Reads a member's key and its colon. The key is a view of the text, or
  /// of `scratch` when it has escapes to decode.
  std::string_view ReadKey(std::string& scratch);
  /// The items of the array at the cursor, without moving.
  std::size_t CountItems() const;

 private:
  void SkipBlanks();
  // Where the run of plain string bytes from `from` ends: at the closing
  // quote or at the backslash of an escape.
  std::size_t PlainRunEnd(std::size_t from) const;

  std::string_view text_;
  const JsonDocument* document_;
  std::size_t pos_ = 0;
};

/// How the value at `cursor` is named in messages: "null", "boolean",
/// "number <text>", "string", "array" or "object".
std::string DescribeJson(JsonCursor cursor);

}  // namespace cirrun::json::detail
