// One run of the client.
#include "cli/run.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/args_text.h"
#include "cli/broken_pipe.h"
#include "cli/engine_list.h"
#include "cli/error_object.h"
#include "cli/messages.h"
#include "cli/usage.h"
#include "common/environment.h"
#include "common/error.h"
#include "common/format_at.h"
#include "common/parse_int.h"
#include "console/json_output.h"
#include "console/message.h"
#include "console/output.h"
#include "console/service_text.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/commands/job_run_commands.h"
#include "engines/options/script_options.h"
#include "engines/spark/log_wait.h"
#include "engines/spark/logs.h"
#include "engines/spark/spark_client.h"
#include "engines/spark/spark_job_runs.h"
#include "engines/spark/spark_submit.h"
#include "engines/waiting/poll_waiter.h"
#include "engines/waiting/run_end.h"
#include "mlog/log.h"

namespace cirrun::cli {

namespace {

using engines::BaseClient;
using engines::CirrunClientInterface;
using engines::spark::CirrunSparkClient;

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

Result<int> RunLogs(CirrunSparkClient& spark) {
  using engines::spark::SparkJobRuns;
  const engines::spark::SparkSubmit& submit = spark.Submit();
  const std::string& id = submit.TargetJrId;
  engines::RunEndWatch watch = engines::NewRunEndWatch<SparkJobRuns>(id);
  engines::spark::LogWait wait(watch,
                               engines::JobRunReader<SparkJobRuns>(spark, id),
                               engines::WaitTimeout(submit.Script));
  engines::RealPollWaiter waiter;
  return engines::spark::Logs(*spark.Client,
                              engines::spark::LogsSettingsOf(submit, id),
                              waiter, submit.Script.wait ? &wait : nullptr)
      .Run();
}

// The exit status once the action has run: with --wait, the wait's.
Result<int> ThenWait(CirrunClientInterface& client, const Error& result) {
  if (!result.ok()) {
    return result;
  }
  return client.WaitForEnd();
}

// How a run ended: its exit status and, after a failure, its error.
struct Outcome {
  int status = 0;
  Error error;
};

Outcome Failure(Error error) { return {1, std::move(error)}; }

/// Calls the operation the action names and returns how the run ended; an
/// action that no operation names, or that its engine does not offer, fails
/// without one.
Outcome Dispatch(CirrunClientInterface& client) {
  const std::string action = client.GetAction();
  Result<int> status = 0;
  if (action == engines::kActionKill) {
    status = ThenWait(client, client.CancelJobRun());
  } else if (action == engines::kActionList) {
    status = ThenWait(client, client.ListJobRuns());
  } else if (action == engines::kActionDetail) {
    status = ThenWait(client, client.GetJobRun());
  } else if (action == engines::kActionStatus) {
    status = ThenWait(client, client.GetJobRunState());
  } else if (action == engines::kActionSubmit) {
    status = ThenWait(client, client.SubmitAndPoll());
  } else if (action == engines::kActionDetailWorkspace) {
    status = ThenWait(client, client.DetailWorkspace());
  } else if (action == engines::kActionLogs ||
             action == engines::kActionVersion) {
    auto* spark = dynamic_cast<CirrunSparkClient*>(&client);
    if (spark == nullptr) {
      mlog::Errorf(kNotSparkLog);
      console::Red(kNotSpark);
      return Failure(Error(kNotSpark));
    }
    status = action == engines::kActionLogs
                 ? RunLogs(*spark)
                 : ThenWait(client, spark->GetClientVersion());
  } else {
    mlog::Errorf(kInvalidActionLog, action);
    console::Red(kInvalidAction, client.GetAction());
    constexpr FormatAt<std::string> kInvalid = kInvalidAction;
    return Failure(Error(FormatText(kInvalid, action)));
  }
  if (!status.ok()) {
    const Error& result = status.error();
    mlog::Errorf(kActionFailedLog, client.GetAction(), result);
    console::Red(kActionFailed, client.GetAction(),
                 console::ShownServiceText(result.message()));
    return Failure(result);
  }
  return {status.value(), {}};
}

// Whether the arguments ask for JSON output, as "--output json" or
// "--output=json"; read before anything is loaded or printed, so that even a
// failure to load the settings is reported the JSON way.
bool AsksForJson(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--output=json" ||
        (args[i] == "--output" && i + 1 < args.size() &&
         args[i + 1] == "json")) {
      return true;
    }
  }
  return false;
}

// Ends a JSON-mode run: the document, if the run read one, on standard
// output; after a failure the error object on standard error. A wait that
// ended without success has no error of its own: its closing line is the
// text.
void ReportJson(const Outcome& outcome) {
  console::WriteJsonDocument();
  if (outcome.status == 0) {
    return;
  }
  const std::string& message =
      outcome.error.ok() ? console::JsonClosingText() : outcome.error.message();
  console::WriteErrorLine(ErrorObjectLine(outcome.error, message));
}

// Loads the settings, parses and checks the arguments and runs the action.
Outcome RunAction(const std::vector<std::string>& args) {
  InitLog();
  mlog::Infof("args: {}", MaskedArgsText(args));

  BaseClient base;
  if (Error loaded = base.LoadConnection(); !loaded.ok()) {
    mlog::Errorf("{}{}", kLoadFailedLog, loaded);
    console::Red(kLoadFailed, loaded.message());
    return Failure(loaded);
  }
  base.PreCheck(args);

  std::unique_ptr<CirrunClientInterface> client =
      EngineNamed(base.Connection->Engine).new_client(base);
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
  console::Green(kRunning, client->GetAction());
  return Dispatch(*client);
}

}  // namespace

int Run(const std::vector<std::string>& args) {
  // A closed standard output must not end the run half-way.
  IgnoreBrokenPipe();
  const bool json = AsksForJson(args);
  if (json) {
    console::EnableJsonOutput();
  }
  console::InitColor();

  if (args.empty()) {
    console::Write(TopLevelUsage());
    return 1;
  }
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "-help")) {
    console::Write(TopLevelUsage());
    return 0;
  }

  const Outcome outcome = RunAction(args);
  if (json) {
    ReportJson(outcome);
  }
  return outcome.status;
}

}  // namespace cirrun::cli
