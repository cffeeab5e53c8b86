// Gathers the option names of an engine's tables into one list.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engines/options/field_options.h"

namespace cirrun::engines {

template <size_t N>
void AppendNames(std::vector<std::string_view>& names,
                 const std::array<std::string_view, N>& table) {
  names.insert(names.end(), table.begin(), table.end());
}

template <class Record, class Member, size_t N>
void AppendNames(std::vector<std::string_view>& names,
                 const std::array<FieldOption<Record, Member>, N>& table) {
  for (const auto& option : table) {
    names.push_back(option.name);
  }
}

/// The names of every table given, in order, without repeats.
template <class... Tables>
std::vector<std::string_view> OptionNames(const Tables&... tables) {
  std::vector<std::string_view> names;
  (AppendNames(names, tables), ...);
  std::vector<std::string_view> unique;
  for (std::string_view name : names) {
    if (std::find(unique.begin(), unique.end(), name) == unique.end()) {
      unique.push_back(name);
    }
  }
  return unique;
}

}  // namespace cirrun::engines
