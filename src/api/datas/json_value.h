// A parsed JSON document as a plain tree, so that the record decoder does not
// depend on the parser library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace cirrun::datas::json_detail {

struct JsonMember;

/// One JSON value.
struct JsonValue {
  enum class Type { kNull, kBoolean, kNumber, kString, kArray, kObject };

  Type type = Type::kNull;
  bool boolean = false;
  /// kNumber: its value when it is written as a whole number (no fraction,
  /// no exponent) within the signed 64-bit range.
  std::optional<int64_t> integer;
  /// kString: the decoded text; kNumber: the number as written.
  std::string text;
  /// kArray: the elements.
  std::vector<JsonValue> items;
  /// kObject: the members in document order, repeated keys included.
  std::vector<JsonMember> members;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

/// Values nested deeper than this fail to parse; no reply comes near it, and
/// the bound keeps the tree's recursive destruction within the stack.
inline constexpr std::size_t kMaxJsonDepth = 1000;

/// Parses `text` as one JSON value (RFC 8259, nothing after it but
/// whitespace). Bytes that are not well-formed UTF-8 are read as U+FFFD.
/// Fails with the parser's message ("parse error at line L, column C: ...").
Result<JsonValue> ParseJson(std::string_view text);

/// How a value is named in messages: "null", "boolean", "number <as
/// written>", "string", "array" or "object".
std::string DescribeJson(const JsonValue& value);

}  // namespace cirrun::datas::json_detail
