// One log entry as it is written.
#include "mlog/entry_text.h"

#include "common/control_escape.h"
#include "mlog/entry_prefix.h"

namespace mlog {

std::string EntryText(int level, const std::source_location& where,
                      std::string_view message) {
  // A final line break ends the entry as it always did; escaped, the rest
  // holds no line break of its own, so whatever text a service sent, each
  // entry is exactly one line and cannot forge another.
  if (message.ends_with('\n')) {
    message.remove_suffix(1);
  }
  return EntryPrefix(level, where) +
         cirrun::ControlsEscaped(message, cirrun::LineBreaks::kEscaped);
}

std::string EntryLine(Clock::time_point when, std::string_view entry) {
  std::string line = LineStamp(when);
  line += entry;
  line += '\n';
  return line;
}

}  // namespace mlog
