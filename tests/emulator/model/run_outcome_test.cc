/*
 * Checks how a simulated run's final state and error reason are taken from its Conf entries. The
 * two keys are read independently, so either may be given without the other, and a key that is
 * absent leaves its default: SUCCEEDED and no reason.
 */
#include "emulator/model/run_outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cirrun::emulator {
namespace {

TEST(OutcomeFromConfTest, LastEntryOfEachKeyWinsWithItsWholeValue) {
  struct Case {
    const char* name;
    Strings conf;
    std::string state;
    std::string error_reason;
  };
  // An entry splits at its first "=", so "outcome==X" yields "=X" and "error-reason=a=b=" yields
  // "a=b=". States are passed on unchecked, as WEIRD shows. An empty value still counts as given
  // and replaces SUCCEEDED with an empty state. Keys must match exactly, including case and
  // spaces, and an entry without "=" sets nothing.
  const Case cases[] = {
      {"no Conf", std::nullopt, "SUCCEEDED", ""},
      {"empty Conf", std::vector<std::string>{}, "SUCCEEDED", ""},
      {"outcome only",
       std::vector<std::string>{"cirrun.emulator.outcome=FAILED"}, "FAILED",
       ""},
      {"reason only",
       std::vector<std::string>{"cirrun.emulator.error-reason=out of memory"},
       "SUCCEEDED", "out of memory"},
      {"both",
       std::vector<std::string>{"cirrun.emulator.error-reason=boom",
                                "cirrun.emulator.outcome=WEIRD"},
       "WEIRD", "boom"},
      {"repeated key",
       std::vector<std::string>{"cirrun.emulator.outcome=FAILED",
                                "cirrun.emulator.error-reason=first",
                                "cirrun.emulator.outcome=KILLED",
                                "cirrun.emulator.error-reason=second"},
       "KILLED", "second"},
      {"value holding \"=\"",
       std::vector<std::string>{"cirrun.emulator.error-reason=a=b=",
                                "cirrun.emulator.outcome==X"},
       "=X", "a=b="},
      {"empty values",
       std::vector<std::string>{"cirrun.emulator.outcome=",
                                "cirrun.emulator.error-reason="},
       "", ""},
      {"unrelated and near-miss entries",
       std::vector<std::string>{
           "a=1", "cirrun.emulator.outcome", " cirrun.emulator.outcome=FAILED",
           "Cirrun.Emulator.Outcome=FAILED", "cirrun.emulator.outcome =FAILED",
           "cirrun.emulator.outcomes=FAILED"},
       "SUCCEEDED", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunOutcome outcome = OutcomeFromConf(c.conf);
    EXPECT_EQ(outcome.state, c.state);
    EXPECT_EQ(outcome.error_reason, c.error_reason);
  }
}

}  // namespace
}  // namespace cirrun::emulator
