// Fuzz target: masking credentials inside a raw reply text; the result
// keeps every byte outside the masked values, so it is never longer than
// the text plus one mask per quote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/credentials.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = cirrun::fuzz::AsText(data, size);
  const std::string masked = cirrun::MaskCredentialsInText(text);
  if (masked.size() > text.size() + text.size() * cirrun::kSecretMask.size()) {
    std::abort();
  }
  return 0;
}
