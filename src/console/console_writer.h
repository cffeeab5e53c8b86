// How text reaches a Windows-style console: UTF-16 writes for a console,
// bytes unchanged for a pipe or file, and colour escape sequences either
// passed on or turned into text attributes. Kept free of the system's API
// so that a fake console can check it on any platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cirrun::console {

/// What the console writer sends its output to.
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  /// Bytes for a pipe or file, unchanged.
  virtual void WriteBytes(std::string_view bytes) = 0;
  /// Text for a console.
  virtual void WriteText(std::u16string_view text) = 0;
  /// New text attributes of a console.
  virtual void SetAttributes(uint16_t attributes) = 0;
};

/// What was found out about standard output at start.
struct ConsoleState {
  bool is_console = false;
  /// The console interprets escape sequences itself.
  bool virtual_terminal = false;
  /// The console's text attributes when the program started.
  uint16_t initial_attributes = 0;
  /// The attributes in force now (kept up by WriteToConsole).
  uint16_t current_attributes = 0;
};

/// Console attribute bits (the values the system uses).
inline constexpr uint16_t kForegroundRed = 0x0004;
inline constexpr uint16_t kForegroundGreen = 0x0002;
inline constexpr uint16_t kForegroundMask = 0x000F;  // colour and intensity

/// Sends `text` (UTF-8) to `sink`. A pipe or file gets the bytes. A console
/// with escape-sequence support gets the text as UTF-16, sequences kept;
/// otherwise each sequence ESC[...m, ESC[...K or ESC[...| is taken out, and
/// in one ending in "m" the code 31 sets red and 32 green (no intensity,
/// background kept), 0 or no code restores `initial_attributes`. Callers
/// serialise the calls.
void WriteToConsole(std::string_view text, ConsoleState& state,
                    ConsoleSink& sink);

}  // namespace cirrun::console
