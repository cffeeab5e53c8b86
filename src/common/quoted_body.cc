// Quoting reply bodies: masked first, so that a cut never leaves a piece of
// a secret that masking would have caught whole.
#include "common/quoted_body.h"

#include <fmt/format.h>

#include "common/credentials.h"
#include "common/known_secrets.h"
#include "common/utf8.h"

namespace cirrun {

namespace {

// Where to cut `text` near kQuotedTextLimit: there, or at the start of a
// well-formed character that would straddle it.
size_t CutPosition(std::string_view text) {
  constexpr size_t kLongestSequence = 4;
  for (size_t back = 1; back < kLongestSequence; ++back) {
    const size_t start = kQuotedTextLimit - back;
    const size_t length = Utf8SequenceLength(text, start);
    if (length > back) {
      return start;
    }
    if (length != 0 ||
        (static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) {
      break;  // a character ends before the limit
    }
  }
  return kQuotedTextLimit;
}

}  // namespace

std::string QuotedText(std::string_view text) {
  std::string masked = MaskKnownSecrets(text);
  if (masked.size() <= kQuotedTextLimit) {
    return masked;
  }
  const size_t cut = CutPosition(masked);
  const size_t left_out = masked.size() - cut;
  masked.resize(cut);
  masked += fmt::format("...({} more bytes)", left_out);
  return masked;
}

std::string QuotedBody(std::string_view body) {
  return QuotedText(MaskCredentialsInText(body));
}

}  // namespace cirrun
