// The record walk of the JSON writer (used by ToJson in json.h).
#pragma once

#include <string>
#include <type_traits>

#include "common/record.h"
#include "json/json_text.h"

namespace cirrun::datas::json_detail {

template <class>
inline constexpr bool kNoJsonForm = false;

/// Whether `value` holds its type's empty value, the one that an omit-empty
/// field leaves out: "", 0, false, a list or map that is absent or empty, or
/// a record all of whose fields are empty.
template <class T>
bool IsEmptyValue(const T& value) {
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) {
    return value == T{};
  } else if constexpr (std::is_integral_v<T>) {
    return value == 0;
  } else if constexpr (Record<T>) {
    bool empty = true;
    ForEachField(value, [&](const auto&, const auto& field) {
      empty = empty && IsEmptyValue(field);
    });
    return empty;
  } else if constexpr (IsSlice<T>::value || std::is_same_v<T, MapDb>) {
    return !value.has_value() || value->empty();
  } else {
    static_assert(kNoJsonForm<T>, "no JSON form for this field type");
  }
}

template <class T>
void AppendJsonValue(std::string& out, const T& value);

/// Appends the members of `record` (embedded records flattened) to an open
/// object; `first` says whether no member has been written yet.
template <Record R>
void AppendJsonMembers(std::string& out, const R& record, bool& first) {
  ForEachField(record, [&](const auto& decl, const auto& value) {
    using Value = std::decay_t<decltype(value)>;
    if constexpr (Record<Value>) {
      if (HasKind(decl.kind, FieldKind::kEmbedded)) {
        AppendJsonMembers(out, value, first);
        return;
      }
    }
    if (HasKind(decl.kind, FieldKind::kOmitEmpty) && IsEmptyValue(value)) {
      return;
    }
    if (!first) {
      out += ',';
    }
    first = false;
    AppendJsonString(out, decl.key);
    out += ':';
    AppendJsonValue(out, value);
  });
}

/// Appends the JSON form of one field value.
template <class T>
void AppendJsonValue(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    AppendJsonString(out, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    out += std::to_string(value);
  } else if constexpr (Record<T>) {
    out += '{';
    bool first = true;
    AppendJsonMembers(out, value, first);
    out += '}';
  } else if constexpr (IsSlice<T>::value) {
    if (!value) {
      out += "null";
      return;
    }
    out += '[';
    for (std::size_t i = 0; i < value->size(); ++i) {
      if (i > 0) {
        out += ',';
      }
      AppendJsonValue(out, (*value)[i]);
    }
    out += ']';
  } else if constexpr (std::is_same_v<T, MapDb>) {
    if (!value) {
      out += "null";
      return;
    }
    // std::map iterates its keys in ascending byte order.
    out += '{';
    bool first = true;
    for (const auto& [key, item] : *value) {
      if (!first) {
        out += ',';
      }
      first = false;
      AppendJsonString(out, key);
      out += ':';
      AppendJsonString(out, item);
    }
    out += '}';
  } else {
    static_assert(kNoJsonForm<T>, "no JSON form for this field type");
  }
}

}  // namespace cirrun::datas::json_detail
