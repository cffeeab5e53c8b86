// Scripted replies: chosen actions answered from a file instead of from the
// emulator's state, so tests can make the service fail in exact ways.
//
// The script file is one JSON object:
//
//   {
//     "Actions": [
//       {
//         "Action": "GetJobRun",
//         "Replies": [
//           {"Status": 200, "Body": "{\"Code\":500,\"Message\":\"busy\"}"},
//           {"Status": 500, "Body": "{\"Code\":0}", "DelayMs": 1500}
//         ]
//       },
//       {"Action": "ListJobRuns", "Replies": [{"Body": "null"}]}
//     ]
//   }
//
// - "Action": the API action answered (the Action header, body member or
//   query parameter of the request). Each action appears once.
// - "Replies": at least one; used in order, one per request of that action,
//   and the last one repeats for every later request.
// - "Status": the HTTP status, 100..599; 200 when absent.
// - "Body": the reply body exactly as sent, any text (an HTML page, the
//   literal null, JSON of any shape); empty when absent. Sent with the
//   content type application/json.
// - "DelayMs": milliseconds to wait before answering, 0..60000; 0 when
//   absent.
//
// Requests are still checked for their signature before a script answers;
// actions the script does not name are answered from the state as usual.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/error.h"
#include "common/record.h"

namespace cirrun::emulator {

/// One reply of a script.
struct ScriptedReply {
  int64_t Status = 200;
  std::string Body;
  int64_t DelayMs = 0;

  static constexpr auto Fields() {
    return std::make_tuple(Field("Status", &ScriptedReply::Status),
                           Field("Body", &ScriptedReply::Body),
                           Field("DelayMs", &ScriptedReply::DelayMs));
  }
};

/// The replies to one action.
struct ScriptedAction {
  std::string Action;
  Slice<ScriptedReply> Replies;

  static constexpr auto Fields() {
    return std::make_tuple(Field("Action", &ScriptedAction::Action),
                           Field("Replies", &ScriptedAction::Replies));
  }
};

/// The whole script file.
struct ScriptFile {
  Slice<ScriptedAction> Actions;

  static constexpr auto Fields() {
    return std::make_tuple(Field("Actions", &ScriptFile::Actions));
  }
};

/// The replies of a script and how far each action has got through them.
/// Not thread-safe: the caller serialises access.
class Script {
 public:
  /// Parses and checks a script file's text. Errors name the problem:
  /// "script: <decoder message>", "script: action #N has no name",
  /// "script: action X appears twice", "script: action X has no replies",
  /// "script: action X reply #N: Status S is not 100..599" and the like.
  static Result<Script> Parse(std::string_view text);

  /// Reads and parses the file at `path`.
  static Result<Script> Load(const std::string& path);

  /// The next reply for `action`, or nothing when the script does not answer
  /// that action.
  std::optional<ScriptedReply> Next(std::string_view action);

 private:
  struct Sequence {
    std::vector<ScriptedReply> replies;
    size_t next = 0;
  };

  std::map<std::string, Sequence, std::less<>> actions_;
};

}  // namespace cirrun::emulator
