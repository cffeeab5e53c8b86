// The engine interface every engine client implements, and the action names
// the front end dispatches on.
#pragma once

#include <string>
#include <vector>

#include "common/error.h"
#include "engines/options/script_options.h"
#include "engines/outcome.h"

namespace cirrun::engines {

inline constexpr const char* kActionSubmit = "SUBMIT";
inline constexpr const char* kActionStatus = "STATUS";
inline constexpr const char* kActionDetail = "DETAIL";
inline constexpr const char* kActionKill = "KILL";
inline constexpr const char* kActionList = "LIST";
inline constexpr const char* kActionLogs = "LOGS";
inline constexpr const char* kActionVersion = "VERSION";
inline constexpr const char* kActionDetailWorkspace = "DETAIL-WORKSPACE";

/// One engine: parses its command line and runs the parsed action. Each
/// action returns its outcome, a --wait included. The kill, detail, state
/// and workspace actions an engine does not offer succeed doing nothing;
/// the driver log and the client version are Spark's alone, and fail
/// elsewhere (NotSpark).
class CirrunClientInterface {
 public:
  virtual ~CirrunClientInterface() = default;

  virtual Result<Outcome> CancelJobRun() { return Outcome(); }
  virtual Result<Outcome> DetailWorkspace() { return Outcome(); }
  /// The parsed action, such as "SUBMIT" or "DETAIL-WORKSPACE".
  virtual std::string GetAction() = 0;
  virtual Result<Outcome> GetClientVersion() { return NotSpark(); }
  /// The engine's usage block.
  virtual std::string GetHelp() = 0;
  virtual Result<Outcome> GetJobRun() { return Outcome(); }
  virtual Result<Outcome> GetJobRunState() { return Outcome(); }
  /// Prepares an empty parsed command line whose action is SUBMIT.
  virtual void InitSubmit() = 0;
  virtual Result<Outcome> ListJobRuns() = 0;
  /// Parses the arguments (without the program name).
  virtual Error ParseArgs(const std::vector<std::string>& args) = 0;
  /// What the parsed command line says about waiting, output and dry runs.
  virtual const ScriptOptions& Script() const = 0;
  virtual Result<Outcome> ShowDriverLogs() { return NotSpark(); }
  virtual Result<Outcome> SubmitAndPoll() = 0;
  /// Checks the parsed command line.
  virtual Error Valid() = 0;

 protected:
  /// Logs and prints in red that the action needs the Spark engine; the
  /// outcome fails with that text.
  static Outcome NotSpark();
};

}  // namespace cirrun::engines
