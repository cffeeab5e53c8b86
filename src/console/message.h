// Colour messages and plain lines.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "common/render.h"
#include "console/output.h"

namespace cirrun::console {

enum class Color { kRed = 31, kGreen = 32 };

/// Decides, from NO_COLOR, TERM and whether standard output is a terminal,
/// whether colour messages carry escape sequences. Called once at start; the
/// decision holds for the whole run.
void InitColor();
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

/// `format` with its {} placeholders filled from `args`. A format that does
/// not match its arguments is a programming error; it yields the format text
/// unchanged rather than an exception.
std::string FillPlaceholders(std::string_view format, fmt::format_args args);

/// A colour message. With no argument the format is printed literally (a "%"
/// or "{" stays); otherwise its {} placeholders are filled.
template <class... Args>
void ColorPrintf(Color color, std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    PrintColored(color, format);
  } else {
    PrintColored(color,
                 FillPlaceholders(format, fmt::make_format_args(args...)));
  }
}

template <class... Args>
void Red(std::string_view format, const Args&... args) {
  ColorPrintf(Color::kRed, format, args...);
}
template <class... Args>
void Green(std::string_view format, const Args&... args) {
  ColorPrintf(Color::kGreen, format, args...);
}

/// Plain text: the format with its {} placeholders filled, nothing added.
template <class... Args>
void Printf(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    Write(format);
  } else {
    Write(FillPlaceholders(format, fmt::make_format_args(args...)));
  }
}

/// A line of operands: their "%v" forms joined by single blanks, then a line
/// break ("body: " and "x" give "body:  x\n").
template <class... Ts>
void PrintLine(const Ts&... operands) {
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
  Write(line);
}

}  // namespace cirrun::console
