// The list command every engine runs: ask the service for a list, print a
// heading and the list as a tab table, each engine's texts and columns
// given as data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/client.h"
#include "common/error.h"
#include "common/record.h"
#include "console/message.h"
#include "console/tab_table.h"
#include "engines/base_client.h"
#include "engines/outcome.h"
#include "json/json_list.h"
#include "mlog/log.h"

namespace cirrun::engines {

/// Which counts fill the heading above a list.
enum class ListHeadingCounts {
  /// The reply's TotalCount and MaxResults, in that order.
  kTotalAndMaxResults,
  /// The count the command line asked for, whatever came back.
  kAsked,
};

/// What one engine's list sends and writes.
struct ListTexts {
  /// The action the request is sent under.
  std::string_view action;
  /// Logged at info level before the request.
  const char* start_log;
  /// Logged at error level with the failure; nullptr: no such line.
  const char* failed_log;
  /// Printed above the table, with the counts and "".
  const char* heading;
  ListHeadingCounts heading_counts;
  /// Whether each row leads with its number from 1.
  bool numbered;
};

/// One engine's list, as a struct of static members:
///   Request            the list request (Base and MaxResults are set)
///   kTexts             its ListTexts
///   kList              the long list of the reply's Data
///   kColumns           the table's columns, but the number's
///   Row(item, cells)   calls `cells` with the item's cells, one per column
///                      but the number
template <class View>
concept ListView = requires {
  typename View::Request;
  View::kTexts;
  View::kList;
  View::kColumns;
};

/// `first` followed by `second`.
template <size_t N, size_t M>
constexpr std::array<console::TabColumn, N + M> JoinColumns(
    const std::array<console::TabColumn, N>& first,
    const std::array<console::TabColumn, M>& second) {
  std::array<console::TabColumn, N + M> joined{};
  for (size_t i = 0; i < N; ++i) {
    joined[i] = first[i];
  }
  for (size_t i = 0; i < M; ++i) {
    joined[N + i] = second[i];
  }
  return joined;
}

/// The column a numbered list leads with.
inline constexpr std::array<console::TabColumn, 1> kNumberColumn = {
    {{"ID", "----"}}};

/// Prints `items` as `View`'s tab table: the header line, the fixed
/// underline and one line per item, numbered from 1 in a leading "ID"
/// column when the view numbers its rows.
template <ListView View, class Item>
void PrintListTable(json::ListedItems<Item>& items) {
  if constexpr (View::kTexts.numbered) {
    static constexpr auto kColumns = JoinColumns(kNumberColumn, View::kColumns);
    console::PrintTabTable(
        kColumns, items.size(), [&](size_t i, const auto& cells) {
          View::Row(items[i],
                    [&](const auto&... values) { cells(i + 1, values...); });
        });
  } else {
    console::PrintTabTable(
        View::kColumns, items.size(),
        [&](size_t i, const auto& cells) { View::Row(items[i], cells); });
  }
}

/// A copy of `data` whose `list` holds every item of `items`: the whole
/// Data of a list reply, for its JSON document.
template <Record D, class Item>
D WholeData(const D& data, Slice<Item> D::*list,
            json::ListedItems<Item>& items) {
  D whole = data;
  auto& all = (whole.*list).emplace();
  all.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    all.push_back(items[i]);
  }
  return whole;
}

/// Logs the start line, asks for at most `max_results` rows of the settings'
/// workspace and prints the heading and the table.
/// The rows are read from the reply one at a time and printed piece by
/// piece: a long list is held neither as records nor as text. In JSON mode
/// the document is the reply's whole Data instead of the table. Fails as
/// api::Client::CallList does, the failure also logged with failed_log.
template <ListView View>
Result<Outcome> ListAndPrint(const BaseClient& base, int64_t max_results) {
  mlog::Infof(View::kTexts.start_log);
  typename View::Request request;
  request.Base.WorkspaceId = base.Connection->WorkspaceId;
  request.MaxResults = max_results;
  Outcome outcome;
  Error error = base.Client->CallList(
      View::kTexts.action, request, View::kList,
      [&](const auto& reply, auto& items) {
        if constexpr (View::kTexts.heading_counts ==
                      ListHeadingCounts::kAsked) {
          console::Printf(View::kTexts.heading, max_results, "");
        } else {
          console::Printf(View::kTexts.heading, reply.Data.TotalCount,
                          reply.Data.MaxResults, "");
        }
        if (base.Output == OutputFormat::kJson) {
          outcome.document = DocumentOf(
              base.Output, WholeData(reply.Data, View::kList, items));
        } else {
          PrintListTable<View>(items);
        }
      });
  if constexpr (View::kTexts.failed_log != nullptr) {
    if (!error.ok()) {
      mlog::Errorf(View::kTexts.failed_log, error);
    }
  }
  if (!error.ok()) {
    return error;
  }
  return outcome;
}

}  // namespace cirrun::engines
