// The record walk of the JSON decoder (used by DecodeJson in json.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "api/datas/json_value.h"
#include "common/error.h"
#include "common/record.h"

namespace cirrun::datas::json_detail {

template <class>
inline constexpr bool kNoJsonDecoding = false;

/// "expected a JSON object, got <value>": the body is not an object.
Error NotAnObject(const JsonValue& body);
/// "field "<path>": expected <field_type>, got <value>".
Error WrongType(const JsonValue& value, std::string_view path,
                std::string_view field_type);
/// WrongType for a number that has no 64-bit integer value; a whole number
/// beyond the range says so.
Error NotAnInteger(const JsonValue& number, std::string_view path);
/// "<parent>.<key>", or "<key>" at the top level.
std::string MemberPath(std::string_view parent, std::string_view key);
/// "<parent>[<index>]".
std::string ElementPath(std::string_view parent, std::size_t index);

enum class KeyMatch { kExact, kIgnoringAsciiCase };
bool KeyMatches(std::string_view declared, std::string_view key,
                KeyMatch match);

template <class T>
Error ReadJsonValue(const JsonValue& json, T& out, const std::string& path);

/// Decodes `member` into the first field of `record` (embedded records
/// searched in place, in declaration order) whose key matches; returns
/// whether one did. A decoding failure is left in `error`.
template <Record R>
bool ReadJsonMember(const JsonMember& member, KeyMatch match, R& record,
                    const std::string& path, Error& error) {
  bool matched = false;
  ForEachField(record, [&](const auto& decl, auto& field) {
    if (matched) {
      return;
    }
    using Value = std::decay_t<decltype(field)>;
    if constexpr (Record<Value>) {
      if (HasKind(decl.kind, FieldKind::kEmbedded)) {
        matched = ReadJsonMember(member, match, field, path, error);
        return;
      }
    }
    if (KeyMatches(decl.key, member.key, match)) {
      matched = true;
      error = ReadJsonValue(member.value, field, MemberPath(path, decl.key));
    }
  });
  return matched;
}

/// Decodes the members of `object` into `record`, in document order, so a
/// repeated key ends with its last value. A member fills the field whose key
/// equals it, else the first whose key equals it ignoring ASCII case; members
/// that match no field are ignored.
template <Record R>
Error ReadJsonMembers(const JsonValue& object, R& record,
                      const std::string& path) {
  for (const JsonMember& member : object.members) {
    Error error;
    if (!ReadJsonMember(member, KeyMatch::kExact, record, path, error)) {
      ReadJsonMember(member, KeyMatch::kIgnoringAsciiCase, record, path, error);
    }
    if (!error.ok()) {
      return error;
    }
  }
  return Error();
}

/// Decodes one value into a field that starts empty; null leaves it empty.
template <class T>
Error ReadJsonValue(const JsonValue& json, T& out, const std::string& path) {
  using Type = JsonValue::Type;
  if (json.type == Type::kNull) {
    return Error();
  }
  if constexpr (std::is_same_v<T, std::string>) {
    if (json.type != Type::kString) {
      return WrongType(json, path, "string");
    }
    out = json.text;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (json.type != Type::kBoolean) {
      return WrongType(json, path, "boolean");
    }
    out = json.boolean;
  } else if constexpr (std::is_same_v<T, int64_t>) {
    if (json.type != Type::kNumber) {
      return WrongType(json, path, "integer");
    }
    if (!json.integer) {
      return NotAnInteger(json, path);
    }
    out = *json.integer;
  } else if constexpr (Record<T>) {
    if (json.type != Type::kObject) {
      return WrongType(json, path, "object");
    }
    return ReadJsonMembers(json, out, path);
  } else if constexpr (IsSlice<T>::value) {
    if (json.type != Type::kArray) {
      return WrongType(json, path, "array");
    }
    out.emplace();
    out->reserve(json.items.size());
    for (std::size_t i = 0; i < json.items.size(); ++i) {
      typename T::value_type::value_type element{};
      if (Error error =
              ReadJsonValue(json.items[i], element, ElementPath(path, i));
          !error.ok()) {
        return error;
      }
      out->push_back(std::move(element));
    }
  } else if constexpr (std::is_same_v<T, MapDb>) {
    if (json.type != Type::kObject) {
      return WrongType(json, path, "object");
    }
    out.emplace();
    for (const JsonMember& member : json.members) {
      std::string item;
      if (Error error =
              ReadJsonValue(member.value, item, MemberPath(path, member.key));
          !error.ok()) {
        return error;
      }
      (*out)[member.key] = std::move(item);
    }
  } else {
    static_assert(kNoJsonDecoding<T>, "no JSON decoding for this field type");
  }
  return Error();
}

}  // namespace cirrun::datas::json_detail
