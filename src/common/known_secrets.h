// The secrets this run has come to know, masked wherever they appear in a
// text that leaves the process.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace cirrun {

/// Values shorter than this are not remembered: masking every occurrence of
/// a short value would blot out ordinary text.
inline constexpr size_t kMinKnownSecret = 4;

/// A set of secret values and the masking of their occurrences. Safe to use
/// from several threads.
class KnownSecrets {
 public:
  /// Remembers `secret` unless it is shorter than kMinKnownSecret bytes.
  void Remember(std::string_view secret);

  /// `text` with every stretch covered by an occurrence of a remembered
  /// secret replaced by the mask (overlapping occurrences make one stretch,
  /// so no piece of either is left), or nothing when no secret occurs in it.
  std::optional<std::string> Mask(std::string_view text) const;

  /// The remembered secrets that hold a byte a JSON string may escape
  /// (HasEscapedSpelling): those a reply may spell otherwise.
  std::vector<std::string> EscapableSecrets() const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  // Secrets are found by their first kMinKnownSecret bytes: a bit per hash
  // of them rules out nearly every position at once, then each length a
  // secret has is looked up whole, longest first. The filter grows with the
  // secrets (a long volume list brings a token per row), keeping it sparse.
  static constexpr size_t kBitsPerSecret = 32;
  static constexpr size_t kFewSecrets = 8;
  static constexpr int kMinFilterShift = 12;
  size_t FilterSlot(uint32_t prefix) const;
  void SetFilterBit(std::string_view secret);
  void GrowFilterFor(size_t count);
  size_t LongestAt(std::string_view text, size_t at) const;

  mutable std::mutex mutex_;
  std::unordered_set<std::string, Hash, std::equal_to<>> secrets_;
  // The distinct lengths of the secrets, longest first.
  std::vector<size_t> lengths_;
  int filter_shift_ = 0;  // the filter has 1 << filter_shift_ bits
  std::vector<uint64_t> filter_;
  // Read without the lock, so a text shorter than every secret costs nothing;
  // 0 while no secret is known.
  std::atomic<size_t> shortest_ = 0;
};

/// The secrets of this process: what the settings, the command line and the
/// replies of the run brought.
KnownSecrets& ProcessSecrets();

/// Remembers `secret` among ProcessSecrets().
void RememberSecret(std::string_view secret);

/// `text` with every secret of ProcessSecrets() masked.
std::string MaskKnownSecrets(std::string_view text);

/// MaskKnownSecrets of `text`, a reply body or another text that may hold
/// JSON strings as a service wrote them, that also masks each escaped
/// spelling of a secret (MaskEscapedSpellings).
std::string MaskKnownSecretsInJsonText(std::string_view text);

}  // namespace cirrun
