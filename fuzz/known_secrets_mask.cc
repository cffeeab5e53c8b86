// Fuzz target: masking known secrets in any text, after masking by key as a
// quoted reply body is. The input is NUL-separated: up to three secrets,
// then the text. No secret may survive whole (one holding the mask's own
// character can be formed anew beside a mask, so it is not asked of).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/credentials.h"
#include "common/known_secrets.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> pieces =
      cirrun::fuzz::SplitAtNul(cirrun::fuzz::AsText(data, size));
  const std::string& text = pieces.back();
  const size_t secret_count = std::min<size_t>(pieces.size() - 1, 3);
  cirrun::KnownSecrets secrets;
  for (size_t i = 0; i < secret_count; ++i) {
    secrets.Remember(pieces[i]);
  }
  const std::string by_key = cirrun::MaskCredentialsInText(text);
  const std::optional<std::string> masked = secrets.Mask(by_key);
  const std::string& shown = masked ? *masked : by_key;
  for (size_t i = 0; i < secret_count; ++i) {
    const std::string& secret = pieces[i];
    if (secret.size() >= cirrun::kMinKnownSecret &&
        secret.find('*') == std::string::npos &&
        shown.find(secret) != std::string::npos) {
      std::abort();
    }
  }
  return 0;
}
