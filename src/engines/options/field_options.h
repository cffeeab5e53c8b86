// Tables that map an option name to the record field it fills.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace cirrun::engines {

/// An option that fills `field` of a `Record`.
template <class Record, class Member>
struct FieldOption {
  std::string_view name;
  Member Record::*field;
};

/// The entry of `options` named `name`, or nullptr.
template <class Record, class Member, size_t N>
const FieldOption<Record, Member>* FindFieldOption(
    const std::array<FieldOption<Record, Member>, N>& options,
    std::string_view name) {
  auto found = std::find_if(options.begin(), options.end(),
                            [&](const auto& o) { return o.name == name; });
  return found == options.end() ? nullptr : &*found;
}

}  // namespace cirrun::engines
