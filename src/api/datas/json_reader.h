// The record walk of the JSON decoder (used by DecodeJson in json.h): values
// are read from the cursor straight into the fields they fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "api/datas/json_cursor.h"
#include "common/error.h"
#include "common/huge_pages.h"
#include "common/record.h"

namespace cirrun::datas::json_detail {

template <class>
inline constexpr bool kNoJsonDecoding = false;

/// Where a value sits, for messages: a chain from the value up to the
/// body, written out only when a message needs it.
struct JsonPath {
  const JsonPath* parent = nullptr;
  std::string_view key;   // a member's declared key, or
  std::size_t index = 0;  // an array item's index
  bool is_item = false;
};

/// "a.b[2].c"; "" for the body itself.
std::string PathText(const JsonPath* path);

/// "expected a JSON object, got <value>": the body is not an object.
Error NotAnObject(const JsonCursor& body);
/// "field "<path>": expected <field_type>, got <value>".
Error WrongType(const JsonCursor& value, const JsonPath* path,
                std::string_view field_type);
/// WrongType for a number that has no 64-bit integer value; a whole number
/// beyond the range says so.
Error NotAnInteger(const JsonCursor& number, const JsonPath* path);

enum class KeyMatch { kExact, kIgnoringAsciiCase };
bool KeyMatches(std::string_view declared, std::string_view key,
                KeyMatch match);

template <class T>
Error ReadJsonValue(JsonCursor& json, T& out, const JsonPath* path);

/// Decodes the value at the cursor into the first field of `record`
/// (embedded records searched in place, in declaration order) whose key
/// matches `key`; returns whether one did. A decoding failure is left in
/// `error`.
template <Record R>
bool ReadJsonMember(JsonCursor& json, std::string_view key, KeyMatch match,
                    R& record, const JsonPath* path, Error& error) {
  bool matched = false;
  ForEachField(record, [&](const auto& decl, auto& field) {
    if (matched) {
      return;
    }
    using Value = std::decay_t<decltype(field)>;
    if constexpr (Record<Value>) {
      if (HasKind(decl.kind, FieldKind::kEmbedded)) {
        matched = ReadJsonMember(json, key, match, field, path, error);
        return;
      }
    }
    if (KeyMatches(decl.key, key, match)) {
      matched = true;
      const JsonPath member{path, decl.key};
      error = ReadJsonValue(json, field, &member);
    }
  });
  return matched;
}

/// Decodes the members of the object at the cursor into `record`, in
/// document order, so a repeated key ends with its last value. A member
/// fills the field whose key equals it, else the first whose key equals it
/// ignoring ASCII case; members that match no field are passed over.
template <Record R>
Error ReadJsonMembers(JsonCursor& json, R& record, const JsonPath* path) {
  std::string key;
  json.Enter();
  while (json.Next()) {
    json.ReadKey(key);
    Error error;
    if (!ReadJsonMember(json, key, KeyMatch::kExact, record, path, error) &&
        !ReadJsonMember(json, key, KeyMatch::kIgnoringAsciiCase, record, path,
                        error)) {
      json.Skip();
    }
    if (!error.ok()) {
      return error;
    }
  }
  return Error();
}

/// Decodes one value into a field that starts empty; null leaves it empty.
template <class T>
Error ReadJsonValue(JsonCursor& json, T& out, const JsonPath* path) {
  using Kind = JsonCursor::Kind;
  const Kind kind = json.Peek();
  if (kind == Kind::kNull) {
    json.ReadNull();
    return Error();
  }
  if constexpr (std::is_same_v<T, std::string>) {
    if (kind != Kind::kString) {
      return WrongType(json, path, "string");
    }
    json.ReadString(out);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (kind != Kind::kBoolean) {
      return WrongType(json, path, "boolean");
    }
    out = json.ReadBoolean();
  } else if constexpr (std::is_same_v<T, int64_t>) {
    if (kind != Kind::kNumber) {
      return WrongType(json, path, "integer");
    }
    JsonCursor at_number = json;
    JsonCursor::Number number = json.ReadNumber();
    if (!number.integer) {
      return NotAnInteger(at_number, path);
    }
    out = *number.integer;
  } else if constexpr (Record<T>) {
    if (kind != Kind::kObject) {
      return WrongType(json, path, "object");
    }
    return ReadJsonMembers(json, out, path);
  } else if constexpr (IsSlice<T>::value) {
    if (kind != Kind::kArray) {
      return WrongType(json, path, "array");
    }
    // Counted first, so that a long list is held once, not regrown, in
    // large pages.
    out.emplace();
    out->reserve(json.CountItems());
    PreferLargePages(out->data(), out->capacity() * sizeof(*out->data()));
    json.Enter();
    for (std::size_t i = 0; json.Next(); ++i) {
      // Read where it will stay: the item is not moved once read.
      const JsonPath item{path, {}, i, true};
      if (Error error = ReadJsonValue(json, out->emplace_back(), &item);
          !error.ok()) {
        return error;
      }
    }
  } else if constexpr (std::is_same_v<T, MapDb>) {
    if (kind != Kind::kObject) {
      return WrongType(json, path, "object");
    }
    out.emplace();
    std::string key;
    json.Enter();
    while (json.Next()) {
      json.ReadKey(key);
      std::string item;
      const JsonPath member{path, key};
      if (Error error = ReadJsonValue(json, item, &member); !error.ok()) {
        return error;
      }
      (*out)[key] = std::move(item);
    }
  } else {
    static_assert(kNoJsonDecoding<T>, "no JSON decoding for this field type");
  }
  return Error();
}

}  // namespace cirrun::datas::json_detail
