// Colour messages: the colour decision and the escape-sequence framing.
#include "console/message.h"

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <string>
#include <type_traits>

#include "console/terminal.h"

namespace cirrun::console {
namespace {

// Off until InitColor runs, so that nothing colours output by accident.
std::atomic<bool> color_enabled{false};

}  // namespace

bool ColorWanted(bool stdout_is_terminal) {
  // NO_COLOR switches colour off by merely existing, whatever its value.
  if (std::getenv("NO_COLOR") != nullptr) {
    return false;
  }
  if (const char* term = std::getenv("TERM");
      term != nullptr && std::string_view(term) == "dumb") {
    return false;
  }
  return stdout_is_terminal;
}

void InitColor() { color_enabled = ColorWanted(StdoutIsTerminal()); }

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

std::string FillPlaceholders(std::string_view format, fmt::format_args args) {
  // Room for the texts filled in is taken first, so that a long text (a list
  // of many rows) is written once instead of grown and copied.
  size_t room = format.size();
  for (int i = 0;; ++i) {
    auto arg = args.get(i);
    if (!arg) {
      break;
    }
    room += fmt::visit_format_arg(
        [](const auto& value) -> size_t {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, fmt::string_view>) {
            return value.size();
          } else {
            return 32;  // a number, or a short text
          }
        },
        arg);
  }
  try {
    std::string out;
    out.reserve(room);
    fmt::vformat_to(std::back_inserter(out), format, args);
    return out;
  } catch (const fmt::format_error&) {
    return std::string(format);
  }
}

}  // namespace cirrun::console
