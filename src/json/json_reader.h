// The JSON reader of records: values are read from the checked text straight
// into the fields they fill.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/ascii_case.h"
#include "common/error.h"
#include "common/huge_pages.h"
#include "common/known_secrets.h"
#include "common/record.h"
#include "common/secret_settings.h"
#include "json/json_cursor.h"

namespace cirrun::json {
namespace detail {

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
inline bool KeyMatches(std::string_view declared, std::string_view key,
                       KeyMatch match) {
  // Lengths first: most keys differ in length from most fields'.
  if (declared.size() != key.size()) {
    return false;
  }
  return match == KeyMatch::kExact
             ? std::memcmp(declared.data(), key.data(), key.size()) == 0
             : EqualsIgnoreCase(declared, key);
}

/// What a decode does besides filling fields, passed down its walk.
struct ReadContext {
  /// A list field (a Slice) to check but not keep: its items are read one
  /// at a time later, from the text (see ListedItems). It stays empty.
  const void* list_to_leave = nullptr;
  /// Set when the decode reaches that field with an array: the cursor at
  /// its "[" and its item count.
  std::optional<JsonCursor> left_array;
  std::size_t left_count = 0;
  /// Only checks the values: texts are passed over, not copied (what they
  /// would fill is left as it was).
  bool check_only = false;
};

template <class T>
Error ReadJsonValue(JsonCursor& json, T& out, const JsonPath* path,
                    ReadContext* context = nullptr);

/// ReadJsonValue into a declared field. A credential read from a reply
/// becomes one of the run's known secrets, so that no text shows it.
template <class Decl, class T>
Error ReadJsonField(JsonCursor& json, const Decl& decl, T& field,
                    const JsonPath* member, ReadContext* context) {
  Error error = ReadJsonValue(json, field, member, context);
  if constexpr (std::is_same_v<T, std::string>) {
    if (HasKind(decl.kind, FieldKind::kSecret)) {
      RememberSecret(field);
    }
  } else if constexpr (std::is_same_v<T, Strings>) {
    if (HasKind(decl.kind, FieldKind::kSecretSettings) && field) {
      for (const std::string& setting : *field) {
        RememberSecretSetting(setting);
      }
    }
  }
  return error;
}

/// Decodes the value at the cursor into the first field of `record`
/// (embedded records searched in place, in declaration order) whose key
/// matches `key`; returns whether one did. A decoding failure is left in
/// `error`. `matched_at`, when given, receives the place of the field
/// among the record's own.
template <Record R>
bool ReadJsonMember(JsonCursor& json, std::string_view key, KeyMatch match,
                    R& record, const JsonPath* path, Error& error,
                    ReadContext* context, std::size_t* matched_at = nullptr) {
  bool matched = false;
  std::size_t place = 0;
  ForEachField(record, [&](const auto& decl, auto& field) {
    if (matched) {
      return;
    }
    using Value = std::decay_t<decltype(field)>;
    if constexpr (Record<Value>) {
      if (HasKind(decl.kind, FieldKind::kEmbedded)) {
        matched = ReadJsonMember(json, key, match, field, path, error, context);
        return;
      }
    }
    if (KeyMatches(decl.key, key, match)) {
      matched = true;
      if (matched_at != nullptr) {
        *matched_at = place;
      }
      const JsonPath member{path, decl.key};
      error = ReadJsonField(json, decl, field, &member, context);
    }
    ++place;
  });
  return matched;
}

/// Whether no field of `R` is embedded and no two have the same key: a key
/// then equals the key of one field at most, wherever a search starts.
template <Record R>
inline constexpr bool kKeysStandApart = std::apply(
    [](const auto&... decl) {
      const std::array<std::string_view, sizeof...(decl)> keys{decl.key...};
      const std::array<bool, sizeof...(decl)> embedded{
          HasKind(decl.kind, FieldKind::kEmbedded)...};
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (embedded[i]) {
          return false;
        }
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
          if (keys[i] == keys[j]) {
            return false;
          }
        }
      }
      return true;
    },
    kFieldsOf<R>);

/// Decodes the value at the cursor into field `I` of `record` when its key
/// is `key` exactly; returns whether it was.
template <Record R, std::size_t I>
bool ReadJsonFieldIfKeyed(JsonCursor& json, std::string_view key, R& record,
                          const JsonPath* path, Error& error,
                          ReadContext* context) {
  constexpr const auto& decl = std::get<I>(kFieldsOf<R>);
  if (!KeyMatches(decl.key, key, KeyMatch::kExact)) {
    return false;
  }
  const JsonPath member{path, decl.key};
  error = ReadJsonField(json, decl, record.*(decl.member), &member, context);
  return true;
}

/// ReadJsonMember for the field at `place` alone, its key equal to `key`:
/// one step, not a walk of the fields.
template <Record R>
bool ReadJsonMemberAt(JsonCursor& json, std::string_view key, std::size_t place,
                      R& record, const JsonPath* path, Error& error,
                      ReadContext* context) {
  constexpr std::size_t kCount =
      std::tuple_size_v<std::decay_t<decltype(kFieldsOf<R>)>>;
  using Reader = bool (*)(JsonCursor&, std::string_view, R&, const JsonPath*,
                          Error&, ReadContext*);
  static constexpr std::array<Reader, kCount> kReaders =
      []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Reader, kCount>{&ReadJsonFieldIfKeyed<R, I>...};
  }
  (std::make_index_sequence<kCount>{});
  return place < kCount &&
         kReaders[place](json, key, record, path, error, context);
}

/// Decodes the members of the object at the cursor into `record`, in
/// document order, so a repeated key ends with its last value. A member
/// fills the field whose key equals it, else the first whose key equals it
/// ignoring ASCII case; members that match no field are passed over.
template <Record R>
Error ReadJsonMembers(JsonCursor& json, R& record, const JsonPath* path,
                      ReadContext* context = nullptr) {
  std::string scratch;
  // Members mostly come in the order of the fields: where keys stand apart,
  // the field after the last one filled is tried before any search.
  std::size_t next_place = 0;
  json.Enter();
  while (json.Next()) {
    const std::string_view key = json.ReadKey(scratch);
    Error error;
    std::size_t place = 0;
    if constexpr (kKeysStandApart<R>) {
      if (ReadJsonMemberAt(json, key, next_place, record, path, error,
                           context)) {
        ++next_place;
        if (!error.ok()) {
          return error;
        }
        continue;
      }
    }
    if (ReadJsonMember(json, key, KeyMatch::kExact, record, path, error,
                       context, &place) ||
        ReadJsonMember(json, key, KeyMatch::kIgnoringAsciiCase, record, path,
                       error, context, &place)) {
      next_place = place + 1;
    } else {
      json.Skip();
    }
    if (!error.ok()) {
      return error;
    }
  }
  return Error();
}

/// Checks each item of the array at the cursor as ReadJsonValue would
/// decode it, keeping none of them, and notes where the array is in
/// `context`. The last of a repeated list key is the one left.
template <class Item>
Error CheckListItems(JsonCursor& json, const JsonPath* path,
                     ReadContext& context) {
  context.left_array = json;
  context.left_count = json.CountItems();
  ReadContext checking{.check_only = true};
  Item item{};
  json.Enter();
  for (std::size_t i = 0; json.Next(); ++i) {
    ClearKeepingRoom(item);
    const JsonPath item_path{path, {}, i, true};
    if (Error error = ReadJsonValue(json, item, &item_path, &checking);
        !error.ok()) {
      return error;
    }
  }
  return Error();
}

/// Decodes one value into a field that starts empty; null leaves it empty.
/// `context`, when given, may name a list within it to check and leave in
/// the text (lists within lists are always kept), or ask for a check only.
template <class T>
Error ReadJsonValue(JsonCursor& json, T& out, const JsonPath* path,
                    ReadContext* context) {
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
    if (context != nullptr && context->check_only) {
      json.Skip();
    } else {
      json.ReadString(out);
    }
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
    return ReadJsonMembers(json, out, path, context);
  } else if constexpr (IsSlice<T>::value) {
    if (kind != Kind::kArray) {
      return WrongType(json, path, "array");
    }
    if (context != nullptr && context->list_to_leave == &out) {
      return CheckListItems<typename T::value_type::value_type>(json, path,
                                                                *context);
    }
    ReadContext* item_context =
        context != nullptr && context->check_only ? context : nullptr;
    // Counted first, so that a long list is held once, not regrown, in
    // large pages.
    out.emplace();
    out->reserve(json.CountItems());
    PreferLargePages(out->data(), out->capacity() * sizeof(*out->data()));
    json.Enter();
    for (std::size_t i = 0; json.Next(); ++i) {
      // Read where it will stay: the item is not moved once read.
      const JsonPath item{path, {}, i, true};
      if (Error error =
              ReadJsonValue(json, out->emplace_back(), &item, item_context);
          !error.ok()) {
        return error;
      }
    }
  } else if constexpr (std::is_same_v<T, MapDb>) {
    if (kind != Kind::kObject) {
      return WrongType(json, path, "object");
    }
    out.emplace();
    std::string scratch;
    json.Enter();
    while (json.Next()) {
      const std::string key(json.ReadKey(scratch));
      std::string item;
      const JsonPath member{path, key};
      if (Error error = ReadJsonValue(json, item, &member, context);
          !error.ok()) {
        return error;
      }
      (*out)[key] = std::move(item);
    }
  } else {
    static_assert(kNoJsonDecoding<T>, "no JSON decoding for this field type");
  }
  return Error();
}

/// The check of `body`, then the walk of its object into `out`; `document`
/// holds what the check leaves for reading (see CheckJson).
template <Record R>
Error CheckAndRead(std::string_view body, JsonDocument& document, R& out,
                   ReadContext* context) {
  Result<JsonCursor> checked = CheckJson(body, document);
  if (!checked.ok()) {
    return checked.error();
  }
  JsonCursor& json = checked.value();
  if (json.Peek() != JsonCursor::Kind::kObject) {
    return NotAnObject(json);
  }
  return ReadJsonMembers(json, out, nullptr, context);
}

}  // namespace detail

/// Fills `out`, which should start empty, from `body` (one JSON object).
/// Keys match their field exactly, else without regard to case; unknown keys
/// are ignored; null or absent leaves a field empty; a credential read joins
/// the run's known secrets. Returns the message when the body is not JSON
/// ("parse error at line L, column C: ...", or nesting deeper than
/// detail::kMaxJsonDepth), is not an object (null included), or a value has
/// the wrong type or range; `out` may then be partly filled. Logs nothing.
template <Record R>
Error ReadRecord(std::string_view body, R& out) {
  detail::JsonDocument document;
  return detail::CheckAndRead(body, document, out, nullptr);
}

}  // namespace cirrun::json
