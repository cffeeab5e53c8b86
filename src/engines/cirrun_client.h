// The engine interface every engine client implements, and the action names
// the front end dispatches on.
#pragma once

#include <string>
#include <vector>

#include "common/error.h"

namespace cirrun::engines {

inline constexpr const char* kActionSubmit = "SUBMIT";
inline constexpr const char* kActionStatus = "STATUS";
inline constexpr const char* kActionDetail = "DETAIL";
inline constexpr const char* kActionKill = "KILL";
inline constexpr const char* kActionList = "LIST";
inline constexpr const char* kActionLogs = "LOGS";
inline constexpr const char* kActionVersion = "VERSION";
inline constexpr const char* kActionDetailWorkspace = "DETAIL-WORKSPACE";

/// One engine: parses its command line and runs the parsed action. The
/// kill, detail, state and workspace actions an engine does not offer
/// succeed doing nothing.
class CirrunClientInterface {
 public:
  virtual ~CirrunClientInterface() = default;

  virtual Error CancelJobRun() { return {}; }
  virtual Error DetailWorkspace() { return {}; }
  /// The parsed action, such as "SUBMIT" or "DETAIL-WORKSPACE".
  virtual std::string GetAction() = 0;
  /// The engine's usage block.
  virtual std::string GetHelp() = 0;
  virtual Error GetJobRun() { return {}; }
  virtual Error GetJobRunState() { return {}; }
  /// Prepares an empty parsed command line whose action is SUBMIT.
  virtual void InitSubmit() = 0;
  virtual Error ListJobRuns() = 0;
  /// Parses the arguments (without the program name).
  virtual Error ParseArgs(const std::vector<std::string>& args) = 0;
  virtual Error SubmitAndPoll() = 0;
  /// Called once the action has succeeded. With --wait, waits for the end
  /// of the job run the action named and returns the exit status that tells
  /// how the wait ended; otherwise returns 0 at once. Fails, as an action
  /// does, when the service refuses a read or reads keep failing.
  virtual Result<int> WaitForEnd() { return 0; }
  /// Checks the parsed command line.
  virtual Error Valid() = 0;
};

}  // namespace cirrun::engines
