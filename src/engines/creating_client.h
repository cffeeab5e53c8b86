// An engine client whose submit creates one thing and shows what the
// service said; nothing is watched afterwards.
#pragma once

#include <functional>
#include <string_view>

#include "common/error.h"
#include "engines/commands/shown_call.h"

namespace cirrun::engines {

/// `Engine` (an EngineClient) whose submit sends, under `kAction`, the
/// request `kRequest` gives for the parsed command line (a member of it or
/// a function of it), with the settings' workspace and access keys, as
/// SendShowingBody does; `ReplyData` is the Data of its reply.
template <class Engine, auto kRequest, const std::string_view& kAction,
          class ReplyData>
class CreatingClient : public Engine {
 public:
  using Engine::Engine;

  Error SubmitAndPoll() final {
    // A copy: the parsed command line stays as it was given.
    auto request = std::invoke(kRequest, this->Submit());
    this->SetWorkspaceAndKeys(request);
    return SendShowingBody<ReplyData>(*this->Client, kAction, request);
  }
};

}  // namespace cirrun::engines
