// Format texts that must, or must not, compile against their arguments; built
// by the format_check tests with one CIRRUN_CASE_* macro defined.
#include <string>

#include "console/message.h"
#include "mlog/log.h"

namespace {

inline constexpr const char* kNamedFormat = "job {} state {}";

[[maybe_unused]] void Use() {
#if defined(CIRRUN_CASE_LOG_MISSING_ARGUMENT)
  mlog::Infof("{} {}", 1);
#elif defined(CIRRUN_CASE_LOG_EXTRA_ARGUMENT)
  mlog::Errorf("only {}", 1, 2);
#elif defined(CIRRUN_CASE_CONSOLE_WRONG_TYPE)
  cirrun::console::Printf("{:d}", std::string("text"));
#elif defined(CIRRUN_CASE_CONSTANT_MISSING_ARGUMENT)
  cirrun::console::Red(kNamedFormat, "jr-1");
#elif defined(CIRRUN_CASE_LOG_PLACEHOLDER_WITHOUT_ARGUMENTS)
  mlog::Errorf("failed: {}");
#elif defined(CIRRUN_CASE_CONSTANT_PLACEHOLDER_WITHOUT_ARGUMENTS)
  cirrun::console::Green(kNamedFormat);
#else
  mlog::Infof("{} {}", 1, "two");
  mlog::Debugf(kNamedFormat, "jr-1", 3);
  mlog::Errorf(std::string("made at run time, used as it is: {}"));
  cirrun::console::Printf("{:d}\n", 3);
  cirrun::console::Green(kNamedFormat, std::string("jr-1"), 3);
  cirrun::console::Red("50% {literal}");
#endif
}

}  // namespace
