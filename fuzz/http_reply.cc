// Fuzz target: the HTTP/1.1 reply parser over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "http/http_reply_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<void>(
      cirrun::http::ParseHttpReply(cirrun::fuzz::AsText(data, size)));
  return 0;
}
