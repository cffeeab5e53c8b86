// Escaping the control characters of service text on a terminal.
#include "console/service_text.h"

#include <atomic>

#include "common/control_escape.h"
#include "common/known_secrets.h"

namespace cirrun::console {
namespace {

// Off until the terminal decision is taken, so that nothing is altered by
// accident.
std::atomic<bool> escape_controls{false};

}  // namespace

void SetServiceTextEscaped(bool escaped) { escape_controls = escaped; }

bool ServiceTextEscaped() { return escape_controls; }

// Secrets are masked before the controls are escaped: a secret holding a
// control character would not read as itself once escaped, and the console
// masks only what reads as a secret.
std::string ShownServiceText(std::string_view text) {
  if (!escape_controls) {
    return std::string(text);
  }
  const std::string masked = MaskKnownSecrets(text);
  std::string shown;
  shown.reserve(masked.size());
  AppendControlsEscaped(shown, masked, LineBreaks::kKept);
  return shown;
}

void ShowServiceTextFrom(std::string& text, size_t from) {
  if (!escape_controls || from >= text.size()) {
    return;
  }
  const std::string tail =
      MaskKnownSecrets(std::string_view(text).substr(from));
  text.resize(from);
  AppendControlsEscaped(text, tail, LineBreaks::kKept);
}

}  // namespace cirrun::console
