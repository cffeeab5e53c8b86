// Quoting reply bodies: masked first, so that a cut never leaves a piece of
// a secret that masking would have caught whole.
#include "common/quoted_body.h"

#include <fmt/format.h>

#include "common/credentials.h"
#include "common/known_secrets.h"
#include "common/utf8.h"

namespace cirrun {

std::string QuotedText(std::string_view text) {
  // A service may send a secret with some of its bytes escaped.
  std::string masked = MaskKnownSecretsInJsonText(text);
  if (masked.size() <= kQuotedTextLimit) {
    return masked;
  }
  const size_t cut = Utf8CutPosition(masked, kQuotedTextLimit);
  const size_t left_out = masked.size() - cut;
  masked.resize(cut);
  masked += fmt::format("...({} more bytes)", left_out);
  return masked;
}

std::string QuotedBody(std::string_view body) {
  return QuotedText(MaskCredentialsInText(body));
}

}  // namespace cirrun
