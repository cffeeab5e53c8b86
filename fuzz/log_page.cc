// Fuzz target: splitting a driver-log page into its meta and its text.
#include "engines/spark/log_page.h"

#include <cstddef>
#include <cstdint>

#include "console/output.h"
#include "engines/spark/log_position.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const cirrun::console::ScopedOutputCapture quiet;
  auto split =
      cirrun::engines::spark::getMetaLog(cirrun::fuzz::AsText(data, size));
  if (split.ok()) {
    // Any meta must give a position without overflow.
    static_cast<void>(
        cirrun::engines::spark::LineAfterPage(split.value().meta));
  }
  return 0;
}
