// The generic value rendering ("%v"): texts as they are, integers in decimal,
// booleans as true/false, lists in brackets, maps as map[k:v ...] with sorted
// keys, records as their fields in braces, credentials masked.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/credentials.h"
#include "common/error.h"
#include "common/record.h"

namespace cirrun {

namespace render_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V>
struct IsMap<std::map<K, V>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class>
inline constexpr bool kUnsupported = false;
}  // namespace render_detail

/// Appends the "%v" form of `value` to `out`; fields that a record declares
/// as credentials appear as the mask.
template <class T>
void AppendValue(std::string& out, const T& value) {
  using namespace render_detail;
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    out += std::to_string(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    out += std::string_view(value);
  } else if constexpr (std::is_same_v<T, Error>) {
    out += value.message();
  } else if constexpr (Record<T>) {
    out += '{';
    bool first = true;
    ForEachField(value, [&](const auto& decl, const auto& field) {
      if (!first) {
        out += ' ';
      }
      first = false;
      // No text form shows a credential: a field declared as one is shown
      // masked wherever the record is rendered.
      if (MayHoldSecret(decl.kind)) {
        auto shown = field;
        MaskField(decl, shown);
        AppendValue(out, shown);
      } else {
        AppendValue(out, field);
      }
    });
    out += '}';
  } else if constexpr (IsOptional<T>::value) {
    // A list or map that was never filled renders like an empty one.
    if (value) {
      AppendValue(out, *value);
    } else {
      AppendValue(out, typename T::value_type{});
    }
  } else if constexpr (IsVector<T>::value) {
    out += '[';
    for (size_t i = 0; i < value.size(); ++i) {
      if (i > 0) {
        out += ' ';
      }
      AppendValue(out, value[i]);
    }
    out += ']';
  } else if constexpr (IsMap<T>::value) {
    out += "map[";
    bool first = true;
    for (const auto& [key, item] : value) {
      if (!first) {
        out += ' ';
      }
      first = false;
      AppendValue(out, key);
      out += ':';
      AppendValue(out, item);
    }
    out += ']';
  } else {
    static_assert(kUnsupported<T>, "no %v rendering for this type");
  }
}

/// The "%v" form of `value`.
template <class T>
std::string RenderValue(const T& value) {
  std::string out;
  AppendValue(out, value);
  return out;
}

/// The "%v" form of a record given by reference: "&" and its braces.
template <Record R>
std::string RenderRef(const R& record) {
  return "&" + RenderValue(record);
}

}  // namespace cirrun
