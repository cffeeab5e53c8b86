// Loading, checking and playing a reply script.
#include "emulator/server/script.h"

#include <fmt/format.h>

#include <utility>

#include "api/datas/json.h"
#include "api/input_file.h"

namespace cirrun::emulator {
namespace {

constexpr int64_t kMaxDelayMs = 60000;

Error CheckReply(const ScriptedAction& action, size_t index,
                 const ScriptedReply& reply) {
  if (reply.Status < 100 || reply.Status > 599) {
    return Error(
        fmt::format("script: action {} reply #{}: Status {} is not "
                    "100..599",
                    action.Action, index + 1, reply.Status));
  }
  if (reply.DelayMs < 0 || reply.DelayMs > kMaxDelayMs) {
    return Error(
        fmt::format("script: action {} reply #{}: DelayMs {} is not "
                    "0..{}",
                    action.Action, index + 1, reply.DelayMs, kMaxDelayMs));
  }
  return Error();
}

}  // namespace

Result<Script> Script::Parse(std::string_view text) {
  ScriptFile file;
  if (Error error = datas::DecodeJson(text, file); !error.ok()) {
    return Error("script: " + error.message());
  }
  Script script;
  size_t index = 0;
  for (const ScriptedAction& action :
       file.Actions.value_or(std::vector<ScriptedAction>())) {
    ++index;
    if (action.Action.empty()) {
      return Error(fmt::format("script: action #{} has no name", index));
    }
    if (script.actions_.contains(action.Action)) {
      return Error("script: action " + action.Action + " appears twice");
    }
    if (!action.Replies || action.Replies->empty()) {
      return Error("script: action " + action.Action + " has no replies");
    }
    for (size_t i = 0; i < action.Replies->size(); ++i) {
      if (Error error = CheckReply(action, i, (*action.Replies)[i]);
          !error.ok()) {
        return error;
      }
    }
    script.actions_[action.Action].replies = *action.Replies;
  }
  return script;
}

Result<Script> Script::Load(const std::string& path) {
  Result<std::string> text = api::InputFile::ReadWhole(path);
  if (!text.ok()) {
    return text.error();
  }
  return Parse(text.value());
}

std::optional<ScriptedReply> Script::Next(std::string_view action) {
  auto found = actions_.find(action);
  if (found == actions_.end()) {
    return std::nullopt;
  }
  Sequence& sequence = found->second;
  const ScriptedReply& reply = sequence.replies[sequence.next];
  if (sequence.next + 1 < sequence.replies.size()) {
    ++sequence.next;
  }
  return reply;
}

}  // namespace cirrun::emulator
