// The JSON document of a record for scripts: every declared field, lists and
// maps always as arrays and objects, credentials masked, two-space indents.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/credentials.h"
#include "common/known_secrets.h"
#include "common/record.h"
#include "json/json_text.h"

namespace cirrun::datas {
namespace document_detail {

template <class>
inline constexpr bool kNoDocumentForm = false;

// A line break, then the indentation of `depth`.
inline void AppendLineStart(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// A text, with every secret the run knows masked before it is escaped, so
// that an escaped form cannot hide a secret from the mask.
inline void AppendDocumentString(std::string& out, std::string_view text) {
  json_detail::AppendJsonString(out, MaskKnownSecrets(text));
}

template <class T>
void AppendDocumentValue(std::string& out, const T& value, int depth);

// The members of `record` at `depth`, embedded records flattened; `first`
// says whether none has been written yet. Omit marks do not apply: a script
// finds every field in every document.
template <Record R>
void AppendDocumentMembers(std::string& out, const R& record, int depth,
                           bool& first) {
  ForEachField(record, [&](const auto& decl, const auto& value) {
    using Value = std::decay_t<decltype(value)>;
    if constexpr (Record<Value>) {
      if (HasKind(decl.kind, FieldKind::kEmbedded)) {
        AppendDocumentMembers(out, value, depth, first);
        return;
      }
    }
    if (!first) {
      out += ',';
    }
    first = false;
    AppendLineStart(out, depth);
    AppendDocumentString(out, decl.key);
    out += ": ";
    AppendDocumentValue(out, value, depth);
  });
}

// Opens with `open`, calls `each(i)` for the `count` items, each on a line
// of its own one level deeper, and closes with `close` (on the same line
// when there are no items).
template <class Each>
void AppendDocumentList(std::string& out, char open, char close,
                        std::size_t count, int depth, const Each& each) {
  out += open;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      out += ',';
    }
    AppendLineStart(out, depth + 1);
    each(i);
  }
  if (count > 0) {
    AppendLineStart(out, depth);
  }
  out += close;
}

template <class T>
void AppendDocumentValue(std::string& out, const T& value, int depth) {
  if constexpr (std::is_same_v<T, std::string>) {
    AppendDocumentString(out, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    out += std::to_string(value);
  } else if constexpr (Record<T>) {
    out += '{';
    bool first = true;
    AppendDocumentMembers(out, value, depth + 1, first);
    if (!first) {
      AppendLineStart(out, depth);
    }
    out += '}';
  } else if constexpr (IsSlice<T>::value) {
    const std::size_t count = value ? value->size() : 0;
    AppendDocumentList(out, '[', ']', count, depth, [&](std::size_t i) {
      AppendDocumentValue(out, (*value)[i], depth + 1);
    });
  } else if constexpr (std::is_same_v<T, MapDb>) {
    // std::map iterates its keys in ascending byte order.
    auto entry = value ? value->begin() : decltype(value->begin())();
    const std::size_t count = value ? value->size() : 0;
    AppendDocumentList(out, '{', '}', count, depth, [&](std::size_t) {
      AppendDocumentString(out, entry->first);
      out += ": ";
      AppendDocumentString(out, entry->second);
      ++entry;
    });
  } else {
    static_assert(kNoDocumentForm<T>, "no JSON document form for this type");
  }
}

}  // namespace document_detail

/// The JSON document of `record`, without a final line break: every
/// declared field in declaration order under its wire key whatever its omit
/// mark (embedded records flattened), lists that are absent or empty as [],
/// maps that are absent or empty as {}, integers as numbers, two-space
/// indentation. Credentials are masked as in every other text form: by the
/// declaration (MaskSecrets), and every secret the run knows inside any text.
template <Record R>
std::string ToJsonDocument(const R& record) {
  std::string out;
  document_detail::AppendDocumentValue(out, MaskSecrets(record), 0);
  return out;
}

/// The JSON document of `records`: an array of ToJsonDocument's objects.
template <Record R>
std::string ToJsonDocument(const std::vector<R>& records) {
  Slice<R> masked(records);
  MaskNestedSecrets(masked);
  std::string out;
  document_detail::AppendDocumentValue(out, masked, 0);
  return out;
}

}  // namespace cirrun::datas
