// Standard output on Windows: UTF-16 console writes, or the bytes unchanged
// for a pipe or file (no C runtime text mode in between). After an
// interrupt, a pipe or console that does not take the text in time is given
// up on.
#include <windows.h>

#include "common/write_all_win32.h"
#include "console/console_writer.h"
#include "console/interrupted_output_win32.h"
#include "console/stdout_writer.h"

namespace cirrun::console {
namespace {

class StdoutSink : public ConsoleSink {
 public:
  StdoutSink(HANDLE handle, bool is_file)
      : handle_(handle), is_file_(is_file) {}

  // A file never holds the writer back, so it takes the text whole.
  void WriteBytes(std::string_view bytes) override {
    if (is_file_) {
      static_cast<void>(WriteAllToHandle(handle_, bytes));
      return;
    }
    const CancellableWrite cancellable;
    static_cast<void>(WriteAllToHandle(handle_, bytes));
  }

  void WriteText(std::u16string_view text) override {
    const CancellableWrite cancellable;
    while (!text.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()),
                         &written, nullptr) ||
          written == 0) {
        return;
      }
      text.remove_prefix(written);
    }
  }

  void SetAttributes(uint16_t attributes) override {
    SetConsoleTextAttribute(handle_, attributes);
  }

 private:
  HANDLE handle_;
  bool is_file_;
};

// Looks at standard output once: a console when GetConsoleMode succeeds;
// escape sequences are left to it when its virtual-terminal processing is
// on or can be switched on.
ConsoleState DetectConsole(HANDLE handle) {
  ConsoleState state;
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      !GetConsoleMode(handle, &mode)) {
    return state;
  }
  state.is_console = true;
  state.virtual_terminal =
      (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
      SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(handle, &info)) {
    state.initial_attributes = info.wAttributes;
    state.current_attributes = info.wAttributes;
  }
  return state;
}

}  // namespace

void WriteToStdout(std::string_view text) {
  static const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  static ConsoleState state = DetectConsole(handle);
  static const bool is_file = GetFileType(handle) == FILE_TYPE_DISK;
  StdoutSink sink(handle, is_file);
  WriteToConsole(text, state, sink);
}

}  // namespace cirrun::console
