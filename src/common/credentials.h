// Credentials in every text form: the option names and reply keys that
// carry them, the masked copy of a record, and masking inside raw reply
// texts.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/mask.h"
#include "common/record.h"
#include "common/secret_settings.h"

namespace cirrun {

/// The options whose values are credentials: never shown or logged in clear.
inline constexpr std::array<std::string_view, 2> kCredentialOptions = {
    "--token", "--qvs-secret-key"};

/// Whether `name` is one of kCredentialOptions (exact spelling).
bool IsCredentialOption(std::string_view name);

/// Masks one declared field's value in place as its kind says: a kSecret
/// text becomes the mask (an empty one too), the credential entries of a
/// kSecretEntries map become the mask, the secret values of a
/// kSecretSettings list become the mask (MaskedSetting). Other fields stay
/// as they are.
template <class Decl, class M>
void MaskField(const Decl& decl, M& value) {
  if constexpr (std::is_same_v<M, std::string>) {
    if (HasKind(decl.kind, FieldKind::kSecret)) {
      value = kSecretMask;
    }
  } else if constexpr (std::is_same_v<M, MapDb>) {
    if (HasKind(decl.kind, FieldKind::kSecretEntries) && value) {
      for (auto& [key, entry] : *value) {
        if (IsCredentialOption(key)) {
          entry = kSecretMask;
        }
      }
    }
  } else if constexpr (std::is_same_v<M, Strings>) {
    if (HasKind(decl.kind, FieldKind::kSecretSettings) && value) {
      for (std::string& setting : *value) {
        setting = MaskedSetting(setting);
      }
    }
  }
}

/// Whether a field of this kind can hold a credential.
constexpr bool MayHoldSecret(FieldKind kind) {
  return HasKind(kind, FieldKind::kSecret) ||
         HasKind(kind, FieldKind::kSecretEntries) ||
         HasKind(kind, FieldKind::kSecretSettings);
}

namespace credentials_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
}  // namespace credentials_detail

template <Record R>
void MaskSecretsInPlace(R& record);

/// Masks the records inside `value` (a record, a list or an unset-able
/// list of records); other values stay as they are.
template <class T>
void MaskNestedSecrets(T& value) {
  if constexpr (Record<T>) {
    MaskSecretsInPlace(value);
  } else if constexpr (IsSlice<T>::value) {
    if (value) {
      MaskNestedSecrets(*value);
    }
  } else if constexpr (credentials_detail::IsVector<T>::value) {
    for (auto& item : value) {
      MaskNestedSecrets(item);
    }
  }
}

/// Masks every credential of `record` and of the records it holds.
template <Record R>
void MaskSecretsInPlace(R& record) {
  ForEachField(record, [](const auto& decl, auto& field) {
    MaskField(decl, field);
    MaskNestedSecrets(field);
  });
}

/// A copy of `record` fit to be shown or logged: every field its
/// declaration marks as a credential replaced by the mask, at any depth.
template <Record R>
R MaskSecrets(R record) {
  MaskSecretsInPlace(record);
  return record;
}

/// The reply keys whose string values are credentials.
inline constexpr std::array<std::string_view, 7> kCredentialReplyKeys = {
    "AccessKeySecret",    "SparkPassword", "Token",           "JuiceFsToken",
    "QvsAccessKeySecret", "--token",       "--qvs-secret-key"};

/// `text` (a reply body as received, JSON or not) with the value of each
/// member whose key is a credential key masked. The key may be written with
/// JSON escapes ("\u0054oken"); ASCII case is ignored. After the key come
/// optional blanks, ":" and optional blanks, then: a string token, whose
/// content becomes the mask, quotes kept (cut off by the end of the text, to
/// the end); or a number, literal, array or object, which becomes the mask
/// whole (an array or object the text leaves open stays as it is). Every
/// other byte stays as it was. The masked strings and numbers are remembered
/// among the run's known secrets, so the same body's other members cannot
/// show them.
std::string MaskCredentialsInText(std::string_view text);

/// Remembers (RememberSecret) the value of every credential key in `text`, as
/// MaskCredentialsInText finds them, without keeping a masked copy.
void RememberCredentialsInText(std::string_view text);

}  // namespace cirrun
