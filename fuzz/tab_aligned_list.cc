// Fuzz target: aligning tab-separated lines into columns, whole and line by
// line; both must give the same text.
#include "console/tab_aligned_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_input.h"

namespace {

// Calls `piece(line)` for each line of `text`, its line break included.
template <class Piece>
void ForEachLine(std::string_view text, const Piece& piece) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const size_t length = end == std::string_view::npos ? text.size() : end + 1;
    piece(text.substr(0, length));
    text.remove_prefix(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = cirrun::fuzz::AsText(data, size);
  cirrun::console::TabAligner whole;
  whole.Measure(text);
  std::string aligned;
  whole.Align(text, aligned);

  cirrun::console::TabAligner by_line;
  ForEachLine(text, [&](std::string_view line) { by_line.Measure(line); });
  std::string pieces;
  ForEachLine(text,
              [&](std::string_view line) { by_line.Align(line, pieces); });
  if (pieces != aligned) {
    std::abort();
  }
  return 0;
}
