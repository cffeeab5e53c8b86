// The secrets of the run and the masking of their occurrences.
#include "common/known_secrets.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/escaped_secret.h"
#include "common/mask.h"

namespace cirrun {

namespace {

// Copies the bytes because `at` may be unaligned. The caller must leave at least four bytes from
// `at`, as no bound is checked here.
uint32_t PrefixAt(std::string_view text, size_t at) {
  uint32_t prefix = 0;
  std::memcpy(&prefix, text.data() + at, sizeof prefix);
  return prefix;
}

static_assert(kMinKnownSecret == sizeof(uint32_t),
              "secrets are found by a prefix of the shortest length");

}  // namespace

// Keeps the top `filter_shift_` bits of the product, so a slot stays below 2^filter_shift_. The
// shift must already be non-zero, since shifting 32 bits by 32 is undefined.
size_t KnownSecrets::FilterSlot(uint32_t prefix) const {
  // Multiplicative hashing: the high bits mix every byte of the prefix.
  return static_cast<size_t>((prefix * uint32_t{2654435761u}) >>
                             (32 - filter_shift_));
}

void KnownSecrets::SetFilterBit(std::string_view secret) {
  const size_t slot = FilterSlot(PrefixAt(secret, 0));
  filter_[slot / 64] |= uint64_t{1} << (slot % 64);
}

// Doubles the filter until it has kBitsPerSecret bits for each secret, or 2^32 bits in all. It
// never shrinks.
void KnownSecrets::GrowFilterFor(size_t count) {
  int shift = std::max(filter_shift_, kMinFilterShift);
  while ((size_t{1} << shift) < count * kBitsPerSecret && shift < 32) {
    ++shift;
  }
  if (shift == filter_shift_) {
    return;
  }
  filter_shift_ = shift;
  filter_.assign((size_t{1} << shift) / 64, 0);
  // A new shift moves every slot, so the bits are set again from `secrets_`.
  for (const std::string& secret : secrets_) {
    SetFilterBit(secret);
  }
}

void KnownSecrets::Remember(std::string_view secret) {
  if (secret.size() < kMinKnownSecret) {
    return;
  }
  std::lock_guard lock(mutex_);
  if (!secrets_.emplace(secret).second) {
    return;
  }
  // `lengths_` holds each distinct length once, longest first, which LongestAt relies on.
  const auto at = std::lower_bound(lengths_.begin(), lengths_.end(),
                                   secret.size(), std::greater<>());
  if (at == lengths_.end() || *at != secret.size()) {
    lengths_.insert(at, secret.size());
  }
  // The new secret is in `secrets_` by now, so a rebuild has set its bit; without one, it is set
  // here.
  const size_t grown_from = filter_.size();
  GrowFilterFor(secrets_.size());
  if (filter_.size() == grown_from) {
    SetFilterBit(secret);
  }
  const size_t shortest = shortest_.load();
  if (shortest == 0 || secret.size() < shortest) {
    shortest_.store(secret.size());
  }
}

// Needs `mutex_` held and four bytes of text from `at`; Mask ensures both, as `shortest` is never
// below kMinKnownSecret.
size_t KnownSecrets::LongestAt(std::string_view text, size_t at) const {
  const uint32_t prefix = PrefixAt(text, at);
  const size_t slot = FilterSlot(prefix);
  // A clear bit proves that no secret starts with this prefix. A set one may be a collision, so
  // the set lookup below decides.
  if ((filter_[slot / 64] >> (slot % 64) & 1) == 0) {
    return 0;
  }
  for (const size_t length : lengths_) {
    if (length <= text.size() - at &&
        secrets_.contains(text.substr(at, length))) {
      return length;
    }
  }
  return 0;
}

std::optional<std::string> KnownSecrets::Mask(std::string_view text) const {
  // Zero means nothing is remembered yet; this and a text too short for any secret return without
  // taking the lock.
  const size_t shortest = shortest_.load(std::memory_order_relaxed);
  if (shortest == 0 || text.size() < shortest) {
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  // With the few secrets of a usual run, searching for each is faster than
  // the filter's look at every position, and nearly every text holds none.
  if (secrets_.size() <= kFewSecrets &&
      std::none_of(secrets_.begin(), secrets_.end(),
                   [text](const std::string& secret) {
                     return text.find(secret) != std::string_view::npos;
                   })) {
    return std::nullopt;
  }
  std::string out;
  size_t copied = 0;  // text before this index is in `out` already
  // The stretch [cover_start, cover_end) that the occurrences found so far
  // cover; cover_end is 0 while none is found.
  size_t cover_start = 0;
  size_t cover_end = 0;
  const auto close_cover = [&] {
    out.append(text.substr(copied, cover_start - copied));
    out.append(kSecretMask);
    copied = cover_end;
  };
  // Steps by one even inside an occurrence, to find overlapping secrets. With "abcdef" and
  // "efghij" in "xabcdefghijy", the cover [1, 7) grows to [1, 11), giving "x", one mask and "y".
  for (size_t at = 0; at + shortest <= text.size(); ++at) {
    const size_t length = LongestAt(text, at);
    if (length == 0) {
      continue;
    }
    // A secret starting exactly at `cover_end` does not overlap, so it gets a mask of its own.
    if (at < cover_end) {
      cover_end = std::max(cover_end, at + length);
      continue;
    }
    if (cover_end != 0) {
      close_cover();
    }
    cover_start = at;
    cover_end = at + length;
  }
  if (cover_end == 0) {
    return std::nullopt;
  }
  // The last stretch is still open when the loop ends.
  close_cover();
  out.append(text.substr(copied));
  return out;
}

// Returns copies, so the caller can work through them without holding the lock.
std::vector<std::string> KnownSecrets::EscapableSecrets() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> escapable;
  for (const std::string& secret : secrets_) {
    if (std::any_of(secret.begin(), secret.end(), HasEscapedSpelling)) {
      escapable.push_back(secret);
    }
  }
  return escapable;
}

KnownSecrets& ProcessSecrets() {
  // Never destroyed: the log printer may still mask while statics go away.
  static auto* const secrets = new KnownSecrets;
  return *secrets;
}

void RememberSecret(std::string_view secret) {
  ProcessSecrets().Remember(secret);
}

std::string MaskKnownSecrets(std::string_view text) {
  std::optional<std::string> masked = ProcessSecrets().Mask(text);
  return masked ? std::move(*masked) : std::string(text);
}

// The plain pass misses a secret such as "ab/cd" written as "ab\/cd"; the second pass looks for
// such spellings, each round working on the text already masked.
std::string MaskKnownSecretsInJsonText(std::string_view text) {
  std::string masked = MaskKnownSecrets(text);
  for (const std::string& secret : ProcessSecrets().EscapableSecrets()) {
    if (std::optional<std::string> more =
            MaskEscapedSpellings(masked, secret)) {
      masked = std::move(*more);
    }
  }
  return masked;
}

}  // namespace cirrun
