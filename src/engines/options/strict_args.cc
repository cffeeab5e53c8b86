// The refusals of the strict parse.
#include "engines/options/strict_args.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "engines/messages.h"
#include "engines/options/opts.h"
#include "engines/options/script_options.h"

namespace cirrun::engines {

namespace {

constexpr std::string_view kEngineOption = "--engine";

// Farther than this, a name is no likely typo of another.
constexpr size_t kMostEdits = 2;

// Whether `value` after --engine names an engine: as the engine choice
// reads it, or the default engine's name, which the choice leaves to the
// settings.
bool NamesEngine(std::string_view value) {
  return std::any_of(kEngineNames.begin(), kEngineNames.end(),
                     [value](const EngineName& engine) {
                       return value == engine.name ||
                              SpellsEngine(engine, value);
                     });
}

}  // namespace

StrictArgs StrictArgsFor(const EngineName& engine,
                         std::vector<std::string_view> own) {
  for (std::string_view name : kScriptOptionNames) {
    if (!Contains(own, name)) {
      own.push_back(name);
    }
  }
  if (!Contains(own, kEngineOption)) {
    own.push_back(kEngineOption);
  }
  return {engine.name, std::move(own)};
}

size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: rows[i % 3][j] is the distance between the
  // first i characters of `a` and the first j of `b`; a swap looks two rows
  // back.
  std::vector<std::vector<size_t>> rows(3, std::vector<size_t>(b.size() + 1));
  std::iota(rows[0].begin(), rows[0].end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    std::vector<size_t>& row = rows[i % 3];
    const std::vector<size_t>& above = rows[(i - 1) % 3];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t replace = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + replace});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], rows[(i - 2) % 3][j - 2] + 1);
      }
    }
  }
  return rows[a.size() % 3][b.size()];
}

Error UnknownOptionRefusal(const StrictArgs& strict, std::string_view name) {
  std::string refusal = fmt::format(kStrictUnknownOption, name);
  std::string_view nearest;
  size_t nearest_edits = kMostEdits + 1;
  bool tied = false;
  for (std::string_view option : strict.handled) {
    const size_t edits = EditDistance(name, option);
    if (edits < nearest_edits) {
      nearest = option;
      nearest_edits = edits;
      tied = false;
    } else if (edits == nearest_edits) {
      tied = true;
    }
  }
  if (!nearest.empty() && !tied) {
    refusal += fmt::format(kDidYouMean, nearest);
  }
  return Error(std::move(refusal));
}

Error CheckStrictName(const StrictArgs& strict, std::string_view name) {
  if (!Contains(strict.handled, name)) {
    return Error(fmt::format(kNotForEngine, name, strict.engine));
  }
  return {};
}

Error CheckStrictValue(std::string_view name, std::string_view value,
                       bool inline_value) {
  // The engine is chosen before any parse, from "--engine" and the next
  // argument only: written with "=", it chooses nothing.
  if (name == kEngineOption && (inline_value || !NamesEngine(value))) {
    return Error(fmt::format(kUnknownEngine, value));
  }
  return {};
}

Error MissingValueRefusal(std::string_view name) {
  return Error(fmt::format(kNeedsValue, name));
}

}  // namespace cirrun::engines
