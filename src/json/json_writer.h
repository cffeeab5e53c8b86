// The JSON writer of records: one walk of their field declarations, laid out
// in a style (the compact bytes of the wire, the document scripts read).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/credentials.h"
#include "common/known_secrets.h"
#include "common/record.h"
#include "json/json_text.h"

namespace cirrun::json {

/// How WriteJson lays out a value and which fields it writes. Styles are
/// fixed when the program is built, so that each one's walk has no choices
/// left to make.
struct WriteStyle {
  /// Spaces per level of nesting. 0: all on one line, nothing between the
  /// tokens; else each member and item on a line of its own and a space
  /// after each colon.
  int indent = 0;
  /// Whether a field marked kOmitEmpty is left out while it holds its empty
  /// value.
  bool omit_empty = true;
  /// Whether a list or map never filled is written as null; else as [] or
  /// {}, like an empty one.
  bool absent_as_null = true;
  /// Whether credentials are masked: the fields their declaration marks
  /// (MaskField), and every secret the run knows inside any text, keys too.
  bool mask_secrets = false;
};

/// The bytes of a request or reply on the wire: compact, omit marks
/// honoured, never-filled lists and maps as null, nothing masked.
inline constexpr WriteStyle kWireStyle{};

namespace detail {

template <class>
inline constexpr bool kNoJsonForm = false;

template <class T>
inline constexpr bool kIsVector = false;
template <class T>
inline constexpr bool kIsVector<std::vector<T>> = true;

using TextMap = MapDb::value_type;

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

// A line break, then the indentation of `depth`; nothing in a compact style.
template <WriteStyle kStyle>
void AppendLineStart(std::string& out, int depth) {
  if constexpr (kStyle.indent > 0) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth * kStyle.indent), ' ');
  }
}

// A quoted text. Secrets are masked before the text is escaped, so that an
// escaped form cannot hide one from the mask.
template <WriteStyle kStyle>
void AppendText(std::string& out, std::string_view text) {
  if constexpr (kStyle.mask_secrets) {
    if (std::optional<std::string> masked = ProcessSecrets().Mask(text)) {
      AppendJsonString(out, *masked);
      return;
    }
  }
  AppendJsonString(out, text);
}

// A member's key and the colon after it.
template <WriteStyle kStyle>
void AppendKey(std::string& out, std::string_view key) {
  AppendText<kStyle>(out, key);
  if constexpr (kStyle.indent > 0) {
    out += ": ";
  } else {
    out += ':';
  }
}

template <WriteStyle kStyle, class T>
void AppendValue(std::string& out, const T& value, int depth);

// The members of `record` at `depth`, embedded records flattened; `first`
// says whether none has been written yet.
template <WriteStyle kStyle, Record R>
void AppendMembers(std::string& out, const R& record, int depth, bool& first) {
  ForEachField(record, [&](const auto& decl, const auto& value) {
    using Value = std::decay_t<decltype(value)>;
    if constexpr (Record<Value>) {
      if (HasKind(decl.kind, FieldKind::kEmbedded)) {
        AppendMembers<kStyle>(out, value, depth, first);
        return;
      }
    }
    if constexpr (kStyle.omit_empty) {
      if (HasKind(decl.kind, FieldKind::kOmitEmpty) && IsEmptyValue(value)) {
        return;
      }
    }
    if (!first) {
      out += ',';
    }
    first = false;
    AppendLineStart<kStyle>(out, depth);
    AppendKey<kStyle>(out, decl.key);
    if constexpr (kStyle.mask_secrets) {
      if (MayHoldSecret(decl.kind)) {
        Value masked = value;
        MaskField(decl, masked);
        AppendValue<kStyle>(out, masked, depth);
        return;
      }
    }
    AppendValue<kStyle>(out, value, depth);
  });
}

// Opens with `open`, calls `each(item)` for every item of `items`, each on a
// line of its own one level deeper, and closes with `close` (on the same
// line when there are no items).
template <WriteStyle kStyle, class Items, class Each>
void AppendItems(std::string& out, char open, char close, const Items& items,
                 int depth, const Each& each) {
  out += open;
  bool first = true;
  for (const auto& item : items) {
    if (!first) {
      out += ',';
    }
    first = false;
    AppendLineStart<kStyle>(out, depth + 1);
    each(item);
  }
  if (!first) {
    AppendLineStart<kStyle>(out, depth);
  }
  out += close;
}

/// Appends the JSON form of `value` at nesting `depth`.
template <WriteStyle kStyle, class T>
void AppendValue(std::string& out, const T& value, int depth) {
  if constexpr (std::is_same_v<T, std::string>) {
    AppendText<kStyle>(out, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    out += std::to_string(value);
  } else if constexpr (Record<T>) {
    out += '{';
    bool first = true;
    AppendMembers<kStyle>(out, value, depth + 1, first);
    if (!first) {
      AppendLineStart<kStyle>(out, depth);
    }
    out += '}';
  } else if constexpr (IsSlice<T>::value || std::is_same_v<T, MapDb>) {
    if (value) {
      AppendValue<kStyle>(out, *value, depth);
    } else if constexpr (kStyle.absent_as_null) {
      out += "null";
    } else {
      AppendValue<kStyle>(out, typename T::value_type{}, depth);
    }
  } else if constexpr (kIsVector<T>) {
    AppendItems<kStyle>(out, '[', ']', value, depth, [&](const auto& item) {
      AppendValue<kStyle>(out, item, depth + 1);
    });
  } else if constexpr (std::is_same_v<T, TextMap>) {
    // std::map iterates its keys in ascending byte order.
    AppendItems<kStyle>(out, '{', '}', value, depth, [&](const auto& entry) {
      AppendKey<kStyle>(out, entry.first);
      AppendText<kStyle>(out, entry.second);
    });
  } else {
    static_assert(kNoJsonForm<T>, "no JSON form for this field type");
  }
}

}  // namespace detail

/// The JSON text of `value` (a record, a list of records or any field
/// value) in `kStyle`, without a final line break: a record's fields in
/// declaration order under their keys, embedded records flattened, map keys
/// in byte order, integers as numbers, texts escaped as
/// detail::AppendJsonString says.
template <WriteStyle kStyle, class T>
std::string WriteJson(const T& value) {
  std::string out;
  detail::AppendValue<kStyle>(out, value, 0);
  return out;
}

}  // namespace cirrun::json
