// Field declarations of plain records: the one description of a record's
// fields that the JSON writer, the reply decoder and the value rendering walk.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace cirrun {

/// A list that distinguishes "never filled" (nullopt, JSON null) from empty.
template <class T>
using Slice = std::optional<std::vector<T>>;
/// A list of texts; JSON null when never filled, [] when empty.
using Strings = Slice<std::string>;
/// A text map; JSON null when never created, {} when empty. Keys iterate in
/// ascending byte order, which is the order of JSON and of "%v".
using MapDb = std::optional<std::map<std::string, std::string>>;

/// How a field is written and shown; kinds combine with "|".
enum class FieldKind : unsigned {
  kPlain = 0,      // written under its key
  kOmitEmpty = 1,  // left out of JSON when it holds its empty value
  kEmbedded = 2,   // a record whose fields stand at the enclosing level in JSON
  kSecret = 4,     // a credential: every text form shows the mask instead
  // A text map whose entries under a credential option name ("--token", ...)
  // are credentials; the other entries are shown as they are.
  kSecretEntries = 8,
  // A list of "key=value" settings (Spark's --conf) whose entries with a key
  // that names a secret have their value shown as the mask.
  kSecretSettings = 16,
};

constexpr FieldKind operator|(FieldKind a, FieldKind b) {
  return static_cast<FieldKind>(static_cast<unsigned>(a) |
                                static_cast<unsigned>(b));
}

/// Whether `kind` includes every kind of `flags`.
constexpr bool HasKind(FieldKind kind, FieldKind flags) {
  return (static_cast<unsigned>(kind) & static_cast<unsigned>(flags)) ==
         static_cast<unsigned>(flags);
}

/// One declared field: its name, JSON key, kind and member pointer.
template <class R, class M>
struct FieldDecl {
  using Record = R;
  using Member = M;
  std::string_view name;
  std::string_view key;
  FieldKind kind;
  M R::*member;
};

/// A field keyed by its own name.
template <class R, class M>
constexpr FieldDecl<R, M> Field(std::string_view name, M R::*member,
                                FieldKind kind = FieldKind::kPlain) {
  return {name, name, kind, member};
}

/// A field whose JSON key differs from its name.
template <class R, class M>
constexpr FieldDecl<R, M> KeyedField(std::string_view name,
                                     std::string_view key, M R::*member,
                                     FieldKind kind = FieldKind::kPlain) {
  return {name, key, kind, member};
}

/// An embedded record: in JSON its fields join the enclosing object; in the
/// value rendering it stands in braces of its own, like any nested record.
template <class R, class M>
constexpr FieldDecl<R, M> Embedded(std::string_view name, M R::*member) {
  return {name, name, FieldKind::kEmbedded, member};
}

/// A record declares `static constexpr auto Fields()` returning a tuple of
/// FieldDecl, in declaration order.
template <class T>
concept Record = requires {
  T::Fields();
};

template <class T>
struct IsSlice : std::false_type {};
template <class T>
struct IsSlice<std::optional<std::vector<T>>> : std::true_type {};

/// The fields of `R`, made once at compile time: walks of a record see its
/// keys as constants rather than build the list on every visit.
template <Record R>
inline constexpr auto kFieldsOf = R::Fields();

/// Calls `fn(decl, value)` for each declared field of `record`, in order.
template <Record R, class Fn>
void ForEachField(R& record, Fn&& fn) {
  std::apply(
      [&](const auto&... decl) { (fn(decl, record.*(decl.member)), ...); },
      kFieldsOf<R>);
}

template <Record R, class Fn>
void ForEachField(const R& record, Fn&& fn) {
  std::apply(
      [&](const auto&... decl) { (fn(decl, record.*(decl.member)), ...); },
      kFieldsOf<R>);
}

/// Returns `value` to the state records and their fields start in, empty: a
/// text is cleared (keeping its room, so that filling it again allocates
/// nothing), a record field by field, any other value set to its empty
/// value.
template <class T>
void ClearKeepingRoom(T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    value.clear();
  } else if constexpr (Record<T>) {
    ForEachField(value,
                 [](const auto&, auto& field) { ClearKeepingRoom(field); });
  } else {
    value = T{};
  }
}

}  // namespace cirrun
