// Colour messages and plain lines.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "common/format_at.h"
#include "common/render.h"
#include "console/output.h"
#include "console/service_text.h"
#include "console/terminal.h"

namespace cirrun::console {

enum class Color { kRed = 31, kGreen = 32 };

/// Decides, from NO_COLOR, TERM and whether standard output is a terminal,
/// whether colour messages carry escape sequences; whether service text has
/// its control characters escaped follows whether `service_text`, the
/// stream that carries the service's texts (standard error when standard
/// output holds a document alone), is a terminal, alone. Called once at
/// start; the decisions hold for the whole run.
void InitColor(Stream service_text);
/// The decision InitColor takes: off when NO_COLOR exists (even empty), when
/// TERM is "dumb" or when standard output is not a terminal; else on.
bool ColorWanted(bool stdout_is_terminal);
/// Overrides that decision (tests).
void SetColorEnabled(bool enabled);
bool ColorEnabled();

/// Prints `text` as a colour message: a line break is appended when it does
/// not end with one, and with colour on it is wrapped in ESC[<code>m ... ESC[0m
/// (the reset after the line break).
void PrintColored(Color color, std::string_view text);

/// A colour message. With no argument the format is printed literally (a "%"
/// or "{" stays); otherwise its {} placeholders are filled, and a format that
/// does not match its arguments does not compile.
template <class... Args>
void ColorPrintf(Color color, FormatFor<Args...> format, const Args&... args) {
  PrintColored(color, FormatText<Args...>(format, args...));
}

template <class... Args>
void Red(FormatFor<Args...> format, const Args&... args) {
  ColorPrintf<Args...>(Color::kRed, format, args...);
}
template <class... Args>
void Green(FormatFor<Args...> format, const Args&... args) {
  ColorPrintf<Args...>(Color::kGreen, format, args...);
}

/// Plain text: the format with its {} placeholders filled, nothing added;
/// without arguments, the format itself.
template <class... Args>
void Printf(FormatFor<Args...> format, const Args&... args) {
  Write(FormatText<Args...>(format, args...));
}

/// A line of operands: their "%v" forms joined by single blanks, then a line
/// break ("body: " and "x" give "body:  x\n").
template <class... Ts>
std::string LineOf(const Ts&... operands) {
  std::string line;
  bool first = true;
  (
      [&] {
        if (!first) {
          line += ' ';
        }
        first = false;
        AppendValue(line, operands);
      }(),
      ...);
  line += '\n';
  return line;
}

/// Prints LineOf(operands...).
template <class... Ts>
void PrintLine(const Ts&... operands) {
  Write(LineOf(operands...));
}

/// Prints LineOf(operands...) as service text (ShownServiceText): for lines
/// that quote a reply.
template <class... Ts>
void PrintServiceLine(const Ts&... operands) {
  Write(ShownServiceText(LineOf(operands...)));
}

}  // namespace cirrun::console
