// The sync engine's option tables: what its parser does with each name, and
// what the shell completion offers.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "api/datas/juice_fs_sync.h"
#include "engines/options/field_options.h"
#include "engines/options/option_names.h"
#include "engines/options/script_options.h"
#include "engines/options/secret_files.h"

namespace cirrun::engines::sync {

/// Options of the sync engine that take no value.
inline constexpr std::array<std::string_view, 5> noValueOpts = {
    "--list", "--to-qvs", "--wait", "--cancel-on-exit", "--dry-run"};

template <class Member>
using SyncFieldOption =
    engines::FieldOption<datas::CreateJuiceFsSyncJobRequest, Member>;

inline constexpr std::array<SyncFieldOption<std::string>, 6> kTextOptions = {{
    {"--name", &datas::CreateJuiceFsSyncJobRequest::JuiceFsName},
    {"--token", &datas::CreateJuiceFsSyncJobRequest::JuiceFsToken},
    {"--sub-path", &datas::CreateJuiceFsSyncJobRequest::JuiceFsPath},
    {"--qvs-url", &datas::CreateJuiceFsSyncJobRequest::QvsUrl},
    {"--qvs-access-key", &datas::CreateJuiceFsSyncJobRequest::QvsAccessKeyId},
    {"--qvs-secret-key",
     &datas::CreateJuiceFsSyncJobRequest::QvsAccessKeySecret},
}};
/// The options the parser matches one by one, outside the table above.
/// --engine is among them: the parser accepts it silently.
inline constexpr std::array<std::string_view, 4> kSingleOptions = {
    "--list", "--to-qvs", "--worker-num", "--engine"};

/// The options that read a secret from a file.
inline constexpr std::array<std::string_view, 2> kSecretFileOptions = {
    kTokenFile.file_option, kQvsSecretKeyFile.file_option};

/// Every option name the parser gives a meaning to, less --wait, --timeout
/// and --cancel-on-exit, which it takes only for the check to refuse them;
/// it logs any other name of `opts` as unknown.
inline std::vector<std::string_view> HandledOptions() {
  return OptionNames(kTextOptions, kSingleOptions, kEveryEngineScriptOptions,
                     kSecretFileOptions);
}

}  // namespace cirrun::engines::sync
