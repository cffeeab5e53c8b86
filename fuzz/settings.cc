// Fuzz target: decoding the settings file and the settings' text form.
#include <cstddef>
#include <cstdint>

#include "api/connection.h"
#include "api/settings_decoder.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto connection = cirrun::api::DecodeSettings(
      cirrun::fuzz::AsText(data, size), "connection.properties");
  if (connection.ok()) {
    static_cast<void>(cirrun::api::ConnectionText(connection.value()));
  }
  return 0;
}
