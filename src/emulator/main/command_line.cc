// Option scanning and settings reading for the emulator's start-up.
#include "emulator/main/command_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

#include "api/access_key_source.h"
#include "api/input_file.h"
#include "api/settings_decoder.h"
#include "common/parse_int.h"
#include "emulator/server/emulator.h"

namespace cirrun::emulator {

// A raw literal, printed as it is laid out here. Limits and defaults are written out by hand:
// "1..1000" repeats kMaxTimeScale and 1073741824 repeats kDefaultMaxOutputBytes, so a change to
// such a constant, or to the entries of Options(), has to be made here as well.
const std::string_view kUsage = R"(Usage: cirrun-emulator [options]
A local, in-memory stand-in for the Cirrun service. Listens on 127.0.0.1
only and prints "listening on 127.0.0.1:<port>" once it accepts requests.

  --port N                 port to listen on; 0 (default) picks a free one.
                           A port in use fails the start: the port is
                           never shared with another listener
  --port-file FILE         once listening, write the port to FILE (whole,
                           by a rename, so a reader never sees half)
  --state-file FILE        keep the workspace (job runs, volumes, sync
                           jobs) in FILE across restarts: loaded at start,
                           rewritten owner-only on every change (see below)
  --conf DIR               read AccessKeyId, AccessKeySecret, Region and
                           WorkspaceId from DIR/connection.properties
  --access-key-id ID       the access key the client must sign with
  --access-key-secret-file FILE
                           its secret: the first line of FILE (never a
                           command-line value, which other users can see)
  --region NAME            the region the client must sign for
  --workspace ID           the one workspace the service knows
  --latest-version V       what GetClientVersion answers (default 1.2.0)
  --pending-ms N           how long a job run stays PENDING (default 2000)
  --running-ms N           how long it then stays RUNNING (default 10000)
  --time-scale F           run the emulated clock F times as fast (1..1000,
                           default 1): job runs start and end, and driver
                           logs grow, F times sooner; the times the service
                           reports run ahead of the wall clock alike
  --idle-ms N              close a connection that sends nothing for N ms,
                           before a request or between two (default 5000
                           before the first, 30000 between two)
  --script FILE            answer the actions named in FILE from it
  --fault ACTION:KIND[:COUNT]
                           answer the next COUNT (default 1) requests of
                           ACTION (a service action, or * for any) with
                           KIND instead: 503 or 429 (with Retry-After: 1),
                           html502 (an HTML page), reset (close the
                           connection, the action not done) or reset-after
                           (do the action, then close without a reply);
                           repeatable, used in the order given
  --record FILE            append every request received to FILE, one JSON
                           object per line (created owner-only: request
                           bodies hold the client's credentials)
  --log FILE               log one line per request to FILE
  --run-jobs DIR           execute job runs as local processes in DIR
                           instead of pretending to (see below)
  --max-runs N             with --run-jobs, the processes alive at once;
                           further runs stay PENDING (default: the number
                           of cores)
  --max-output-bytes N     with --run-jobs, the output a run keeps
                           (default 1073741824, 1 GiB); the rest is
                           dropped after a line that says so
  -h, --help               show this text
Options given on the command line win over the settings of --conf.

A job run ends SUCCEEDED unless its submission chooses otherwise with these
Conf entries (the client's --conf key=value; the last of a key wins):
  cirrun.emulator.outcome=STATE       the State it ends in (any text)
  cirrun.emulator.error-reason=TEXT   its ErrorReason once it has ended

With --run-jobs DIR, job runs are executed for real; paths are relative to
DIR and may not leave it. Each run's working directory is DIR/.runs/<job
run id>, which holds the copies of its --py-files and --files (two of one
name are refused); its standard output and error go to DIR/.runs/<job run
id>.log, its driver log, up to --max-output-bytes. A Spark application
ending in .py runs as "python3 <app> <args>", its Conf entries in
PYSPARK_SUBMIT_ARGS; one ending in .jar with "java -cp <app>[:<jars>]
<class>". With SPARK_HOME set and $SPARK_HOME/bin/spark-submit
executable, both run through that file instead, in local mode ("--master
local[N]", N the executor cores times the executors) with the
submission's options; a spark-submit on PATH is never used. A Ray
entrypoint runs with /bin/sh -c, its --runtime-env in RAY_RUNTIME_ENV
(ray.init() in it starts a local Ray where Ray is installed). A run's
State follows its process: SUCCEEDED on exit status 0, FAILED otherwise,
KILLED after --kill, which ends every process the run started, however
detached (SIGTERM, then SIGKILL 10 s later). Runs inherit the emulator's
environment except variables holding the access key secret, and can read
whatever the emulator's user can, the settings included. Only requests
over the loopback listener and signed with the emulator's key execute
anything; stopping the emulator ends every process a run started.

GET /_emulator/health answers 200 {"Status":"ok"} without a signature once
the emulator serves; wait on it, or on --port-file, before starting clients.
With --state-file FILE, an emulator started again on the same FILE answers
every list, detail and status as the last one did, and numbers new job
runs, volumes and sync jobs on from there; runs that follow the clock go on
as if it had never stopped. A run of --run-jobs that had not ended comes
back FAILED with the reason "emulator restarted"; its output stays in the
jobs folder. An empty FILE counts as a new workspace; a FILE that is not a
state file fails the start and is left as it is.
)";

namespace {

// The highest port number TCP has, as the field is 16 bits wide.
constexpr int kMaxPort = 65535;
// A life-cycle phase longer than a day is a typing mistake, not a test.
constexpr int64_t kMaxPhaseMs = int64_t{24} * 60 * 60 * 1000;
// More processes at once than this is a typing mistake on any machine.
constexpr int64_t kMaxRuns = 1024;
// A run's output is kept on disk: a cap beyond a TiB protects nothing.
constexpr int64_t kMaxOutputBytes = int64_t{1} << 40;
// Beyond this, a run's phases would be shorter than a request takes.
constexpr int64_t kMaxTimeScale = 1000;
// A connection kept for more than an hour in silence is a mistake.
constexpr int64_t kMaxIdleMs = int64_t{60} * 60 * 1000;

// Accepts 0 up to and including `max`; the option's name is passed in only for the message. For
// example, "65536" with a `max` of 65535 gives: --port must be 0..65535, got "65536". Setters that
// must refuse zero do so themselves, as Positive does.
Result<int64_t> WholeNumber(std::string_view option, std::string_view text,
                            int64_t max) {
  const DecimalInt number = ParseDecimalInt(text);
  if (number.status != DecimalStatus::kOk || number.value < 0 ||
      number.value > max) {
    return Error(
        fmt::format("{} must be 0..{}, got \"{}\"", option, max, text));
  }
  return number.value;
}

using Setter = std::function<Error(CommandLine&, const std::string&)>;

// Makes a setter for a plain string member. Such a member cannot tell "given but empty" from "not
// given": BuildConfig takes an empty conf_dir, run_jobs_dir or access_key_secret_file as absent,
// so "--conf=" reads no settings. When an option is repeated, the last value stays.
Setter Text(std::string CommandLine::*field) {
  return [field](CommandLine& line, const std::string& value) {
    line.*field = value;
    return Error();
  };
}

// The optional stays unset until the option is seen, which lets BuildConfig keep the value from
// --conf. An empty value does count as given: "--region=" replaces the region of --conf with
// nothing, and BuildConfig then fails with "no region (--region or --conf)".
Setter OptionalText(std::optional<std::string> CommandLine::*field) {
  return [field](CommandLine& line, const std::string& value) {
    line.*field = value;
    return Error();
  };
}

// For the two life-cycle phases, where 0 is allowed and makes the phase take no time; the upper
// end is a day, 86400000 ms. The returned function keeps `option` as a view, so the name passed in
// must live as long as the setter does; the literals in Options() do.
Setter Milliseconds(std::string_view option,
                    std::optional<int64_t> CommandLine::*field) {
  return [option, field](CommandLine& line, const std::string& value) {
    Result<int64_t> number = WholeNumber(option, value, kMaxPhaseMs);
    if (!number.ok()) {
      return number.error();
    }
    line.*field = number.value();
    return Error();
  };
}

// A whole number of 1..`max`: zero would stop the clock or every connection.
Setter Positive(std::string_view option, int64_t max,
                std::optional<int64_t> CommandLine::*field) {
  return [option, max, field](CommandLine& line, const std::string& value) {
    Result<int64_t> number = WholeNumber(option, value, max);
    // WholeNumber lets 0 through, so it is refused here. Its own error is replaced as well,
    // because that one would name a range starting at 0: both "0" and "1001" for --time-scale give
    // "must be 1..1000". value() is asked for only after ok().
    if (!number.ok() || number.value() == 0) {
      return Error(
          fmt::format("{} must be 1..{}, got \"{}\"", option, max, value));
    }
    line.*field = number.value();
    return Error();
  };
}

// Maps an option's name to the function that checks its value and stores it in the CommandLine.
// Each option in it takes exactly one value; -h and --help take none, so ParseCommandLine handles
// them before it looks here.
const std::map<std::string, Setter, std::less<>>& Options() {
  // Built on the first call and never deleted, so no destructor runs for it at exit.
  static const auto& options = *new std::map<std::string, Setter, std::less<>>{
      {"--port",
       [](CommandLine& line, const std::string& value) {
         Result<int64_t> port = WholeNumber("--port", value, kMaxPort);
         if (!port.ok()) {
           return port.error();
         }
         // The range check above keeps the value within 0..65535, so the narrowing to int loses
         // nothing. 0 passes and stands for a free port picked at start.
         line.port = static_cast<int>(port.value());
         return Error();
       }},
      {"--port-file", Text(&CommandLine::port_file)},
      {"--state-file", Text(&CommandLine::state_file)},
      {"--conf", Text(&CommandLine::conf_dir)},
      {"--access-key-id", OptionalText(&CommandLine::access_key_id)},
      {"--access-key-secret-file", Text(&CommandLine::access_key_secret_file)},
      {"--region", OptionalText(&CommandLine::region)},
      {"--workspace", OptionalText(&CommandLine::workspace)},
      {"--latest-version", OptionalText(&CommandLine::latest_version)},
      {"--pending-ms", Milliseconds("--pending-ms", &CommandLine::pending_ms)},
      {"--running-ms", Milliseconds("--running-ms", &CommandLine::running_ms)},
      {"--time-scale",
       Positive("--time-scale", kMaxTimeScale, &CommandLine::time_scale)},
      {"--idle-ms", Positive("--idle-ms", kMaxIdleMs, &CommandLine::idle_ms)},
      {"--script", Text(&CommandLine::script_path)},
      {"--fault",
       [](CommandLine& line, const std::string& value) {
         Result<Fault> fault = ParseFault(value, IsServiceAction);
         if (!fault.ok()) {
           return fault.error();
         }
         // Faults add up in the order given, whereas the other setters overwrite the value of an
         // earlier use.
         line.faults.push_back(std::move(fault).value());
         return Error();
       }},
      {"--record", Text(&CommandLine::record_path)},
      {"--log", Text(&CommandLine::log_path)},
      {"--run-jobs", Text(&CommandLine::run_jobs_dir)},
      {"--max-runs", Positive("--max-runs", kMaxRuns, &CommandLine::max_runs)},
      {"--max-output-bytes", Positive("--max-output-bytes", kMaxOutputBytes,
                                      &CommandLine::max_output_bytes)},
  };
  return options;
}

// The first line of a file holding only the secret, without its line break.
Result<std::string> ReadSecretFile(const std::string& path) {
  Result<std::string> text = api::InputFile::ReadWhole(path);
  if (!text.ok()) {
    return text.error();
  }
  std::string_view secret = text.value();
  // Without a line break, find gives npos and the whole text is kept. "abc\r\nnote" becomes
  // "abc\r" here and "abc" below. One carriage return at most is removed; blanks stay, as part of
  // the secret.
  secret = secret.substr(0, secret.find('\n'));
  if (secret.ends_with('\r')) {
    secret.remove_suffix(1);
  }
  // Reached for an empty file and for one that starts with a line break. The message names the
  // file but none of its content.
  if (secret.empty()) {
    return Error(path + ": no secret on the first line");
  }
  // `secret` is only a view into `text`, which ends with this function, so the result has to be a
  // copy.
  return std::string(secret);
}

// Turns --run-jobs and its two limits into the runner's settings. BuildConfig calls it only when a
// folder was named.
Result<LocalJobsSettings> RunJobsSettings(const CommandLine& command_line) {
  std::error_code error;
  // canonical makes the path absolute, resolves symbolic links and fails when the path does not
  // exist. The folder is thus never created here, and a later change of the current directory does
  // not affect `root`.
  const std::filesystem::path root =
      std::filesystem::canonical(command_line.run_jobs_dir, error);
  if (error || !std::filesystem::is_directory(root, error)) {
    return Error(
        fmt::format("--run-jobs {}: not a folder", command_line.run_jobs_dir));
  }
  // hardware_concurrency may return 0 when the number of cores is unknown; without the lower bound
  // of 1 no run could ever start. A value from --max-runs is already within 1..1024, so the cast
  // to size_t below keeps it.
  const int64_t max_runs = command_line.max_runs.value_or(
      std::max<int64_t>(std::thread::hardware_concurrency(), 1));
  return LocalJobsSettings{
      .root = root,
      .runner = {.max_running = static_cast<size_t>(max_runs)},
      .max_output_bytes =
          command_line.max_output_bytes.value_or(kDefaultMaxOutputBytes)};
}

// Fills the key, region and workspace of `config` from the properties file, then lets a key from
// the environment replace the one in the file. BuildConfig applies the command line's options
// afterwards, so for the key the order of strength is option, environment, file. Without --conf
// this is not called, and the environment's key is not looked at.
Error ReadSettings(const std::string& dir, EmulatorConfig& config) {
  const std::string path = dir + "/connection.properties";
  Result<std::string> text = api::InputFile::ReadWhole(path);
  if (!text.ok()) {
    return text.error();
  }
  Result<api::CirrunConnection> settings =
      api::DecodeSettings(text.value(), path);
  if (!settings.ok()) {
    return Error(path + ": " + settings.error().message());
  }
  const api::CirrunConnection& connection = settings.value();
  config.access_key = {.id = connection.AccessKeyId,
                       .secret = connection.AccessKeySecret};
  // The key a client run in the same environment signs with.
  Result<std::optional<api::AccessKey>> from_environment =
      api::EnvironmentAccessKey();
  // A failure to read the environment's key ends the start; there is no falling back to the key in
  // the file.
  if (!from_environment.ok()) {
    return from_environment.error();
  }
  // The condition tests the optional, not the key's content. Id and secret are replaced together,
  // so an id from the environment is never paired with a secret from the file.
  if (const std::optional<api::AccessKey>& key = from_environment.value()) {
    config.access_key = {.id = key->AccessKeyId,
                         .secret = key->AccessKeySecret};
  }
  config.region = connection.Region;
  config.workspace_id = connection.WorkspaceId;
  return Error();
}

}  // namespace

// Takes "--name=value" and "--name value" alike and stops at the first error. The arguments must
// come without the program's own name, which would be looked up as an option. Whether required
// settings are there is not checked here but in BuildConfig.
Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      // Only noted, and the scan goes on: an unknown option after --help is still an error.
      line.help = true;
      continue;
    }
    // Only the first "=" splits, so a value may hold more of them: "--log=a=b" gives the name
    // "--log" and the value "a=b". Without one, `equals` is npos and substr returns the whole
    // argument as the name.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const auto option = Options().find(name);
    if (option == Options().end()) {
      return Error("unknown option " + name);
    }
    std::string value;
    if (equals != std::string::npos) {
      // "--name=" ends up here with an empty value and does not take the next argument.
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, and the increment keeps the loop from
      // reading it as an option. "--log --port 0" therefore logs to a file named "--port" and then
      // fails with "unknown option 0".
      value = args[++i];
    } else {
      return Error("option " + name + " needs a value");
    }
    // A default-constructed Error means success, which is what the setters return when they have
    // stored the value.
    if (Error error = option->second(line, value); !error.ok()) {
      return error;
    }
  }
  return line;
}

// Merges the sources from weakest to strongest: the defaults of EmulatorConfig, then --conf, then
// the single options. The check for missing settings comes last, so that any source can supply
// them. Fields such as port, faults, time_scale and log_path are not copied; they are to be read
// from the CommandLine itself.
Result<EmulatorConfig> BuildConfig(const CommandLine& command_line) {
  EmulatorConfig config;
  // This has to come first: ReadSettings assigns its fields outright and would overwrite options
  // applied before it.
  if (!command_line.conf_dir.empty()) {
    if (Error error = ReadSettings(command_line.conf_dir, config);
        !error.ok()) {
      return error;
    }
  }
  // The id and the secret are overridden one by one, so --access-key-id alone keeps the secret
  // that ReadSettings found.
  config.access_key.id =
      command_line.access_key_id.value_or(config.access_key.id);
  if (!command_line.access_key_secret_file.empty()) {
    Result<std::string> secret =
        ReadSecretFile(command_line.access_key_secret_file);
    if (!secret.ok()) {
      return secret.error();
    }
    config.access_key.secret = std::move(secret).value();
  }
  config.region = command_line.region.value_or(config.region);
  config.workspace_id = command_line.workspace.value_or(config.workspace_id);
  config.latest_version =
      command_line.latest_version.value_or(config.latest_version);
  // Tests whether the option was given, not its value: "--pending-ms 0" is a valid choice and sets
  // a phase of zero, while leaving the option out keeps the default of EmulatorConfig.
  if (command_line.pending_ms) {
    config.life_cycle.pending =
        std::chrono::milliseconds(*command_line.pending_ms);
  }
  if (command_line.running_ms) {
    config.life_cycle.running =
        std::chrono::milliseconds(*command_line.running_ms);
  }
  if (!command_line.run_jobs_dir.empty()) {
    Result<LocalJobsSettings> run_jobs = RunJobsSettings(command_line);
    if (!run_jobs.ok()) {
      return run_jobs.error();
    }
    config.run_jobs = std::move(run_jobs).value();
  } else if (command_line.max_runs) {
    // The two limits apply only to local processes, so giving one without a folder is refused
    // instead of being silently ignored. "--run-jobs=" with nothing after it counts as no folder
    // and leads here too.
    return Error("--max-runs needs --run-jobs");
  } else if (command_line.max_output_bytes) {
    return Error("--max-output-bytes needs --run-jobs");
  }
  // Holds pointers into `config`, so the loop sees the merged values. An option given as empty
  // fails here just like one that is missing.
  const std::pair<const std::string*, std::string_view> required[] = {
      {&config.access_key.id, "access key id (--access-key-id or --conf)"},
      {&config.access_key.secret,
       "access key secret (--access-key-secret-file or --conf)"},
      {&config.region, "region (--region or --conf)"},
      {&config.workspace_id, "workspace (--workspace or --conf)"},
  };
  for (const auto& [value, what] : required) {
    if (value->empty()) {
      // Only the first missing setting is reported, in the order of the table: with neither region
      // nor workspace set, the message names the region.
      return Error(fmt::format("no {}", what));
    }
  }
  return config;
}

}  // namespace cirrun::emulator
