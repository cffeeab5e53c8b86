// Fuzz target: aligning tab-separated lines into columns.
#include "console/tab_aligned_list.h"

#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<void>(
      cirrun::console::AlignTabbed(cirrun::fuzz::AsText(data, size)));
  return 0;
}
