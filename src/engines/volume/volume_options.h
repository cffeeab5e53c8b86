// The tarn engine's option tables: what its parser does with each name, and
// what the shell completion offers.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engines/options/field_options.h"
#include "engines/options/option_names.h"
#include "engines/options/script_options.h"
#include "engines/options/secret_files.h"
#include "engines/volume/juice_fs_submit_data.h"

namespace cirrun::engines::volume {

/// Options of the tarn engine that take no value.
inline constexpr std::array<std::string_view, 5> noValueOpts = {
    "--list", "--detail-workspace", "--wait", "--cancel-on-exit", "--dry-run"};

inline constexpr std::array<FieldOption<JuiceFsSubmitData, std::string>, 4>
    kTextOptions = {{
        {"--name", &JuiceFsSubmitData::Name},
        {"--token", &JuiceFsSubmitData::Token},
        {"--sub-path", &JuiceFsSubmitData::PathPattern},
        {"--storage-size", &JuiceFsSubmitData::StorageSize},
    }};
/// The options the parser matches one by one, outside the table above.
inline constexpr std::array<std::string_view, 2> kSingleOptions = {"--list",
                                                                   "--delete"};

/// The options that read a secret from a file.
inline constexpr std::array<std::string_view, 1> kSecretFileOptions = {
    kTokenFile.file_option};

/// Every option name the parser gives a meaning to, less --wait, --timeout
/// and --cancel-on-exit, which it takes only for the check to refuse them;
/// it logs any other name of `opts` as unknown.
inline std::vector<std::string_view> HandledOptions() {
  return OptionNames(kTextOptions, kSingleOptions, kEveryEngineScriptOptions,
                     kSecretFileOptions);
}

}  // namespace cirrun::engines::volume
