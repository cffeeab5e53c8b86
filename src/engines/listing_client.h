// An engine client whose list command is one ListView, as long as the
// command line asks for.
#pragma once

#include "common/error.h"
#include "engines/commands/list_command.h"

namespace cirrun::engines {

/// `Engine` (an EngineClient) whose list asks for the parsed command line's
/// MaxResults rows of `List` (a ListView) and prints them.
template <class Engine, ListView List>
class ListingClient : public Engine {
 public:
  using Engine::Engine;

  Error ListJobRuns() final {
    return ListAndPrint<List>(*this, this->Submit().MaxResults);
  }
};

}  // namespace cirrun::engines
