// One run of the client.
#include "cli/run.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/args_text.h"
#include "cli/broken_pipe.h"
#include "cli/dry_run.h"
#include "cli/engine_list.h"
#include "cli/error_object.h"
#include "cli/messages.h"
#include "cli/output_format.h"
#include "cli/usage.h"
#include "common/environment.h"
#include "common/error.h"
#include "common/format_at.h"
#include "common/parse_int.h"
#include "common/proxy_secrets.h"
#include "console/error_line.h"
#include "console/message.h"
#include "console/output.h"
#include "console/service_text.h"
#include "console/stdout_writer.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/messages.h"
#include "engines/outcome.h"
#include "mlog/log.h"

namespace cirrun::cli {

namespace {

using engines::BaseClient;
using engines::CirrunClientInterface;
using engines::Outcome;
using engines::OutputFormat;

void InitLog() {
  mlog::Params params;
  params.Path = kLogPath;
  params.MaxSize = 200;
  params.MaxBackups = 5;
  params.MaxAge = 1;
  params.DisableStdOut = true;
  params.Level = 0;
  mlog::Init(params);
  // Present even when empty: a text that is no integer counts as 0.
  if (const char* level = EnvironmentValue(kLogLevelVariable)) {
    mlog::SetLevel(ParseDecimalInt(level).value);
  }
}

Outcome Failure(Error error) { return {.status = 1, .failure = error}; }

/// Calls the operation the action names. An action that no operation
/// names fails at once, told here.
Result<Outcome> Dispatch(CirrunClientInterface& client,
                         const std::string& action) {
  if (action == engines::kActionKill) {
    return client.CancelJobRun();
  }
  if (action == engines::kActionList) {
    return client.ListJobRuns();
  }
  if (action == engines::kActionDetail) {
    return client.GetJobRun();
  }
  if (action == engines::kActionStatus) {
    return client.GetJobRunState();
  }
  if (action == engines::kActionSubmit) {
    return client.SubmitAndPoll();
  }
  if (action == engines::kActionDetailWorkspace) {
    return client.DetailWorkspace();
  }
  if (action == engines::kActionLogs) {
    return client.ShowDriverLogs();
  }
  if (action == engines::kActionVersion) {
    return client.GetClientVersion();
  }
  mlog::Errorf(kInvalidActionLog, action);
  console::Red(kInvalidAction, action);
  constexpr FormatAt<std::string> kInvalid = kInvalidAction;
  return Outcome{.status = 1, .shown_failure = FormatText(kInvalid, action)};
}

// Whether the command line is parsed strictly: always for a script that
// reads JSON, else when the environment or the settings ask.
bool StrictParseAsked(OutputFormat format,
                      const api::CirrunConnection& connection) {
  const char* strict = EnvironmentValue(kStrictVariable);
  return format == OutputFormat::kJson ||
         (strict != nullptr && std::string_view(strict) == "1") ||
         connection.Strict == "true";
}

// Ends a JSON-mode run: the document, if the run read one, on standard
// output; after a failure the error object on standard error, with the
// failure's text or, for a failure told on the way (a wait that ended
// without success), that text.
void WriteJsonOutcome(const Outcome& outcome) {
  if (outcome.document) {
    // The document masked the run's secrets inside each of its texts.
    console::WriteToStdout(*outcome.document + "\n");
  }
  if (outcome.status == 0) {
    return;
  }
  const std::string& message =
      outcome.failure.ok() ? outcome.shown_failure : outcome.failure.message();
  console::WriteErrorLine(ErrorObjectLine(outcome.failure, message));
}

// Loads the settings, parses and checks the arguments and runs the action.
Outcome RunAction(const std::vector<std::string>& args, OutputFormat format) {
  InitLog();
  mlog::Infof("args: {}", MaskedArgsText(args));

  BaseClient base;
  if (Error loaded = base.LoadConnection(); !loaded.ok()) {
    mlog::Errorf("{}{}", kLoadFailedLog, loaded);
    console::Red(kLoadFailed, loaded.message());
    return Failure(loaded);
  }
  base.PreCheck(args);
  base.Output = format;
  base.Strict = StrictParseAsked(format, *base.Connection);

  const Engine& engine = EngineNamed(base.Connection->Engine);
  std::unique_ptr<CirrunClientInterface> client = engine.new_client(base);
  client->InitSubmit();
  if (Error parsed = client->ParseArgs(args); !parsed.ok()) {
    mlog::Errorf(kParseFailedLog, parsed);
    console::Red(kParseFailed, parsed.message());
    console::Write(client->GetHelp() + "\n");
    return Failure(parsed);
  }
  if (Error valid = client->Valid(); !valid.ok()) {
    mlog::Errorf(kParseFailedLog, valid);
    console::Red(kParseFailed, valid.message());
    return Failure(valid);
  }
  const std::string action = client->GetAction();
  console::Green(kRunning, action);
  if (client->Script().dry_run || DryRunAskedIn(args, engine)) {
    base.Client->HoldRequests();
  }
  Result<Outcome> done = Dispatch(*client, action);
  // The action ended at its first request, with the failure of a held one.
  if (const auto& held = base.Client->HeldRequest()) {
    return DryRunOutcome(*held, format);
  }
  Outcome outcome = done.ok() ? std::move(done).value() : Failure(done.error());
  if (!outcome.failure.ok()) {
    mlog::Errorf(kActionFailedLog, action, outcome.failure);
    console::Red(kActionFailed, action,
                 console::ShownServiceText(outcome.failure.message()));
  }
  return outcome;
}

// The usage for a bare command line, else the action, in `format`.
Outcome RunIn(const std::vector<std::string>& args, OutputFormat format) {
  if (args.empty()) {
    console::Write(TopLevelUsage());
    return {.status = 1};
  }
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "-help")) {
    console::Write(TopLevelUsage());
    return {};
  }
  return RunAction(args, format);
}

}  // namespace

int Run(const std::vector<std::string>& args) {
  // A closed standard output must not end the run half-way.
  IgnoreBrokenPipe();
  // The system's HTTP library may quote a proxy setting in an error, its
  // password with it.
  RememberProxyPasswords();
  const OutputFormat format = FormatAskedIn(args);
  // In JSON mode standard output carries the document alone.
  std::optional<console::ScopedOutputDiscard> document_only;
  if (format == OutputFormat::kJson) {
    document_only.emplace();
  }
  Outcome outcome;
  try {
    // In JSON mode the service's texts reach the user on standard error
    // alone (the wait's lines, the error object): its terminal decides.
    console::InitColor(format == OutputFormat::kJson
                           ? console::Stream::kStderr
                           : console::Stream::kStdout);
    outcome = RunIn(args, format);
  } catch (const std::exception& e) {
    // Safety net: nothing below is meant to throw.
    mlog::Errorf("unexpected failure: {}", e.what());
    console::Red("{}", e.what());
    outcome = Failure(Error(e.what()));
  }
  if (format == OutputFormat::kJson) {
    WriteJsonOutcome(outcome);
  }
  return outcome.status;
}

}  // namespace cirrun::cli
