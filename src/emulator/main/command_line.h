// The emulator's command line and the configuration built from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "emulator/server/fault.h"
#include "emulator/service/emulator_config.h"

namespace cirrun::emulator {

/// The usage text printed by --help and after a command-line error.
extern const std::string_view kUsage;

struct CommandLine {
  bool help = false;
  int port = 0;
  std::string conf_dir;
  std::optional<std::string> access_key_id;
  std::string access_key_secret_file;
  std::optional<std::string> region;
  std::optional<std::string> workspace;
  std::optional<std::string> latest_version;
  std::optional<int64_t> pending_ms;
  std::optional<int64_t> running_ms;
  std::optional<int64_t> time_scale;
  std::optional<int64_t> idle_ms;
  std::string script_path;
  std::string record_path;
  std::string log_path;
  std::string run_jobs_dir;
  std::optional<int64_t> max_runs;
  std::optional<int64_t> max_output_bytes;
  std::vector<Fault> faults;  // in the order given
};

/// Reads "--name value" and "--name=value" options. Errors: "unknown option
/// X", "option X needs a value", "--port must be 0..65535, got \"...\"" and
/// the like; --fault may be given more than once.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

/// The configuration: the Properties of DIR/connection.properties when
/// --conf DIR is given, then the options, which win. Fails when the settings
/// or the secret file cannot be read, naming the access key id, secret,
/// region or workspace that is still missing, when the folder of --run-jobs
/// is not one, or for --max-runs or --max-output-bytes without --run-jobs.
Result<EmulatorConfig> BuildConfig(const CommandLine& command_line);

}  // namespace cirrun::emulator
