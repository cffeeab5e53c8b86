// Colour messages: the colour decision and the escape-sequence framing.
#include "console/message.h"

#include <atomic>
#include <iterator>
#include <string>
#include <type_traits>

#include "common/environment.h"
#include "console/service_text.h"
#include "console/terminal.h"

namespace cirrun::console {
namespace {

// Off until InitColor runs, so that nothing colours output by accident.
std::atomic<bool> color_enabled{false};

}  // namespace

bool ColorWanted(bool stdout_is_terminal) {
  // NO_COLOR switches colour off by merely existing, whatever its value.
  if (EnvironmentValue("NO_COLOR") != nullptr) {
    return false;
  }
  if (const char* term = EnvironmentValue("TERM");
      term != nullptr && std::string_view(term) == "dumb") {
    return false;
  }
  return stdout_is_terminal;
}

void InitColor(Stream service_text) {
  const bool terminal = StdoutIsTerminal();
  color_enabled = ColorWanted(terminal);
  SetServiceTextEscaped(service_text == Stream::kStdout
                            ? terminal
                            : StreamIsTerminal(service_text));
}

void SetColorEnabled(bool enabled) { color_enabled = enabled; }

bool ColorEnabled() { return color_enabled; }

void PrintColored(Color color, std::string_view text) {
  const bool colored = color_enabled;
  std::string message;
  message.reserve(text.size() + 16);
  if (colored) {
    message += "\x1b[";
    message += std::to_string(static_cast<int>(color));
    message += 'm';
  }
  message += text;
  if (text.empty() || text.back() != '\n') {
    message += '\n';
  }
  // The reset follows the line break, so the break itself is coloured.
  if (colored) {
    message += "\x1b[0m";
  }
  Write(message);
}

}  // namespace cirrun::console
