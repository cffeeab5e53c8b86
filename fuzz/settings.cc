// Fuzz target: decoding the settings file.
#include <cstddef>
#include <cstdint>

#include "api/settings_decoder.h"
#include "fuzz_input.h"

// Hands the raw bytes to the decoder and drops the result, so a refused input is no finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<void>(cirrun::api::DecodeSettings(
      cirrun::fuzz::AsText(data, size), "connection.properties"));
  return 0;
}
