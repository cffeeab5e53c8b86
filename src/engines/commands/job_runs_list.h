// The list of job runs the Spark and Ray engines share: one tab table whose
// leading columns each engine names and whose time and usage columns are
// alike.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "api/datas/job_run.h"
#include "console/tab_table.h"
#include "engines/commands/list_command.h"
#include "engines/messages.h"

namespace cirrun::engines {

/// A leading column of a job-run list: its header and fixed underline, and
/// the text field of the listed run `Run` it shows.
template <class Run>
struct JobRunsColumn {
  console::TabColumn column;
  std::string Run::*cell;
};

/// The columns every job-run list ends with. The dash counts are fixed;
/// they do not follow the header words.
inline constexpr std::array<console::TabColumn, 6> kJobRunTimeAndUsageColumns =
    {{{"SubmitTime", "---------"},
      {"StartTime", "----------"},
      {"EndTime", "------"},
      {"ReleaseVersion", "--------------"},
      {"ResourceUsage", "--------------"},
      {"GpuResourceUsage", "--------------"}}};

/// The job runs of `E` (a JobRunEngine) as a ListView: sent under
/// kWire.list_action, a failure logged with kTexts.list_failed_log, rows
/// numbered from 1, the reply's list at E::kListed and the leading columns
/// E::kListColumns (JobRunsColumn entries) before the time and usage ones.
template <class E>
struct JobRunsList {
  using Request = datas::ListJobRunsRequest;
  static constexpr ListTexts kTexts = {E::kWire.list_action,
                                       kListStartLog,
                                       E::kTexts.list_failed_log,
                                       kListTotals,
                                       ListHeadingCounts::kTotalAndMaxResults,
                                       true};
  static constexpr auto kList = E::kListed;
  static constexpr auto kColumns = JoinColumns(
      [] {
        std::array<console::TabColumn, E::kListColumns.size()> lead{};
        for (size_t i = 0; i < lead.size(); ++i) {
          lead[i] = E::kListColumns[i].column;
        }
        return lead;
      }(),
      kJobRunTimeAndUsageColumns);

  static void Row(const auto& run, const auto& cells) {
    [&]<size_t... kLead>(std::index_sequence<kLead...>) {
      cells(run.*(E::kListColumns[kLead].cell)..., run.SubmitTime,
            run.StartTime, run.EndTime, run.ReleaseVersion, run.ResourceUsage,
            run.GpuResourceUsage);
    }
    (std::make_index_sequence<E::kListColumns.size()>());
  }
};

}  // namespace cirrun::engines
