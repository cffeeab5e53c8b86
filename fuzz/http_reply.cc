// Fuzz target: the HTTP/1.1 reply parser over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "api/http_reply_parser.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<void>(
      cirrun::api::ParseHttpReply(cirrun::fuzz::AsText(data, size)));
  return 0;
}
