// What an action on one job run showed, for the wait that may follow it.
#pragma once

#include <optional>
#include <string>

#include "engines/outcome.h"
#include "engines/waiting/run_end.h"

namespace cirrun::engines {

/// What an action on one job run showed: its outcome, and the run that a
/// --wait then waits for, with the reading the action has already shown,
/// or the state a submit's reply named.
struct JobRunShown {
  Outcome outcome;
  std::string id;
  std::optional<RunReading> reading;
  std::string submitted_state;
};

}  // namespace cirrun::engines
