// One run of the client.
#include "cli/run.h"

#include <memory>
#include <string>
#include <vector>

#include "cli/args_text.h"
#include "cli/broken_pipe.h"
#include "cli/engine_list.h"
#include "cli/messages.h"
#include "cli/usage.h"
#include "common/environment.h"
#include "common/error.h"
#include "common/parse_int.h"
#include "console/message.h"
#include "console/output.h"
#include "console/service_text.h"
#include "engines/base_client.h"
#include "engines/cirrun_client.h"
#include "engines/spark/logs.h"
#include "engines/spark/spark_client.h"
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
  engines::spark::Logs view;
  view.Init(spark, spark.Submit());
  if (Error shown = view.Run(); !shown.ok()) {
    return shown;
  }
  return view.ExitStatus;
}

// The exit status once the action has run: with --wait, the wait's.
Result<int> ThenWait(CirrunClientInterface& client, const Error& result) {
  if (!result.ok()) {
    return result;
  }
  return client.WaitForEnd();
}

/// Calls the operation the action names. Returns the exit status for the
/// failures that are not an operation's error, else runs the operation.
int Dispatch(CirrunClientInterface& client) {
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
      return 1;
    }
    status = action == engines::kActionLogs
                 ? RunLogs(*spark)
                 : ThenWait(client, spark->GetClientVersion());
  } else {
    mlog::Errorf(kInvalidActionLog, action);
    console::Red(kInvalidAction, client.GetAction());
    return 1;
  }
  if (!status.ok()) {
    const Error& result = status.error();
    mlog::Errorf(kActionFailedLog, client.GetAction(), result);
    console::Red(kActionFailed, client.GetAction(),
                 console::ShownServiceText(result.message()));
    return 1;
  }
  return status.value();
}

}  // namespace

int Run(const std::vector<std::string>& args) {
  // A closed standard output must not end the run half-way.
  IgnoreBrokenPipe();
  console::InitColor();

  if (args.empty()) {
    console::Write(TopLevelUsage());
    return 1;
  }
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "-help")) {
    console::Write(TopLevelUsage());
    return 0;
  }

  InitLog();
  mlog::Infof("args: {}", MaskedArgsText(args));

  BaseClient base;
  if (Error loaded = base.LoadConnection(); !loaded.ok()) {
    mlog::Errorf("{}{}", kLoadFailedLog, loaded);
    console::Red(kLoadFailed, loaded.message());
    return 1;
  }
  base.PreCheck(args);

  std::unique_ptr<CirrunClientInterface> client =
      EngineNamed(base.Connection->Engine).new_client(base);
  client->InitSubmit();
  if (Error parsed = client->ParseArgs(args); !parsed.ok()) {
    mlog::Errorf(kParseFailedLog, parsed);
    console::Red(kParseFailed, parsed.message());
    console::Write(client->GetHelp() + "\n");
    return 1;
  }
  if (Error valid = client->Valid(); !valid.ok()) {
    mlog::Errorf(kParseFailedLog, valid);
    console::Red(kParseFailed, valid.message());
    return 1;
  }
  console::Green(kRunning, client->GetAction());
  return Dispatch(*client);
}

}  // namespace cirrun::cli
