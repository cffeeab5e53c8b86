// Texts joined at compile time, so that a constant text built from shared
// pieces is still one constant.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace cirrun {

/// The texts `kParts` one after the other, as one constant in static
/// storage: JoinedText<kA, kB>::kText.
template <const std::string_view&... kParts>
struct JoinedText {
 private:
  static constexpr size_t kSize = (kParts.size() + ... + 0);
  static constexpr std::array<char, kSize> kChars = [] {
    std::array<char, kSize> chars{};
    size_t at = 0;
    for (std::string_view part : {kParts...}) {
      for (char c : part) {
        chars[at++] = c;
      }
    }
    return chars;
  }();

 public:
  static constexpr std::string_view kText{kChars.data(), kSize};
};

}  // namespace cirrun
