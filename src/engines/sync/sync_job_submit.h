// The parsed command line of the sync engine: the action, the size of a
// listing and the sync job to start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/datas/juice_fs_sync.h"
#include "common/error.h"
#include "common/record.h"
#include "engines/options/arg_scanner.h"
#include "engines/options/parsed_command.h"
#include "engines/options/secret_files.h"
#include "engines/sync/sync_options.h"

namespace cirrun::engines::sync {

/// The actions: SUBMIT (start a job) or LIST; nothing is targeted.
struct SyncJobSubmit : ParsedCommand {
  /// The options write straight into the request; the settings fill in the
  /// workspace and keys when it is sent.
  datas::CreateJuiceFsSyncJobRequest CreateJuiceFsSyncJobRequest;
  /// --token and --token-file, --qvs-secret-key and --qvs-secret-key-file;
  /// not declared fields.
  SecretFileUse TokenFile;
  SecretFileUse QvsSecretKeyFile;

  static constexpr auto Fields() {
    return ParsedCommandFields(
        Field("CreateJuiceFsSyncJobRequest",
              &SyncJobSubmit::CreateJuiceFsSyncJobRequest));
  }
};

/// The option switch: applies one recognised option, spelled as in `opts`,
/// with its value. Fails only for a --worker-num value that is no 64-bit
/// decimal integer: logs "Invalid value for option: --worker-num, must be
/// integer" at error level and returns `ParseInt: parsing "<value>": invalid
/// syntax` (or "value out of range"). --engine is taken silently; any other
/// name the engine does not handle is logged at error level as "Unknown option:
/// <name>".
Error Handle(SyncJobSubmit& submit, std::string_view opt,
             std::string_view value);

/// Scans a command line (without the program name) into a SyncJobSubmit
/// with Handle, as ParseOptions does, strictly with `strict`.
inline Error ParseSyncJobArgs(SyncJobSubmit& submit,
                              const std::vector<std::string>& args,
                              const StrictArgs* strict = nullptr) {
  return ParseOptions<SyncJobSubmit, Handle, noValueOpts>(submit, args, strict);
}

/// For a start: token (--token or --token-file), name, object-store URL and
/// sub-path must be given, and the sub-path and URL must both end with "/"
/// or neither; the first failure is logged at error level and returned.
/// Success for a list.
Error ValidSyncJobSubmit(const SyncJobSubmit& submit);

/// Reads the secrets of --token-file and --qvs-secret-key-file into the job
/// (TakeSecretFiles).
Error TakeSyncSecretFiles(SyncJobSubmit& submit);

}  // namespace cirrun::engines::sync
