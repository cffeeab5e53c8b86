// The options that read a secret from a file instead of taking it on the
// command line, where every user of the machine can see it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/error.h"

namespace cirrun::engines {

/// A secret's option and the option that reads its value from a file.
struct SecretFileOption {
  std::string_view value_option;
  std::string_view file_option;
};

inline constexpr SecretFileOption kTokenFile = {"--token", "--token-file"};
inline constexpr SecretFileOption kQvsSecretKeyFile = {"--qvs-secret-key",
                                                       "--qvs-secret-key-file"};
/// The options whose value is the path of a file.
inline constexpr std::array<std::string_view, 2> kSecretFileOptionNames = {
    kTokenFile.file_option, kQvsSecretKeyFile.file_option};

/// What a command line said about one secret. Kept beside, not in, the
/// declared fields of a parsed command line, so that its rendering does not
/// change.
struct SecretFileUse {
  bool value_given = false;
  /// The last path given to the file option.
  std::optional<std::string> path;
};

/// Notes `opt` in `use` when it is one of `option`'s two names. Returns true
/// for the file option (the engine does nothing more with it), false for
/// any other name, the value option included (the engine applies it).
bool NoteSecretFileOption(const SecretFileOption& option, SecretFileUse& use,
                          std::string_view opt, std::string_view value);

/// One secret an engine may read from a file, and the field it fills.
struct SecretFileTarget {
  const SecretFileOption& option;
  const SecretFileUse& use;
  std::string& value;
};

/// Checks every target, then reads the files given: fails with "options
/// --token and --token-file exclude each other" when a secret's two options
/// were both given, else with "cannot use --token-file <path>: <reason>"
/// (ReadSecretFile's reason) for the first file that cannot be used. A
/// value read fills its field and becomes one of the run's known secrets.
Error TakeSecretFiles(std::span<const SecretFileTarget> targets);

}  // namespace cirrun::engines
