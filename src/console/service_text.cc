// Escaping the control characters of service text on a terminal.
#include "console/service_text.h"

#include <atomic>

#include "common/control_escape.h"

namespace cirrun::console {
namespace {

// Off until the terminal decision is taken, so that nothing is altered by
// accident.
std::atomic<bool> escape_controls{false};

}  // namespace

void SetServiceTextEscaped(bool escaped) { escape_controls = escaped; }

bool ServiceTextEscaped() { return escape_controls; }

std::string ShownServiceText(std::string_view text) {
  if (!escape_controls) {
    return std::string(text);
  }
  std::string shown;
  shown.reserve(text.size());
  AppendControlsEscaped(shown, text, LineBreaks::kKept);
  return shown;
}

void ShowServiceTextFrom(std::string& text, size_t from) {
  if (!escape_controls || from >= text.size()) {
    return;
  }
  const std::string tail = text.substr(from);
  text.resize(from);
  AppendControlsEscaped(text, tail, LineBreaks::kKept);
}

}  // namespace cirrun::console
