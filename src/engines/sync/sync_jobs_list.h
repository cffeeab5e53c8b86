// The sync engine's list of jobs.
#pragma once

#include <array>

#include "api/datas/juice_fs_sync.h"
#include "console/tab_table.h"
#include "engines/commands/list_command.h"
#include "engines/sync/messages.h"

namespace cirrun::engines::sync {

/// The sync jobs as a ListView. The heading names the count asked for, not
/// the count received.
struct SyncJobsList {
  using Request = datas::ListJuiceFsSyncJobRequest;
  static constexpr ListTexts kTexts = {
      "ListJuiceFsSyncJob", kSyncListStartLog,         nullptr,
      kSyncListHeading,     ListHeadingCounts::kAsked, false};
  static constexpr auto kList = &datas::ListJuiceFsSyncJobRspData::Jobs;
  // The dash counts are fixed; they do not follow the header words.
  static constexpr std::array<console::TabColumn, 8> kColumns = {
      {{"JobId", "-----"},
       {"QvsUrl", "------"},
       {"ToQvs", "-----"},
       {"Name", "----"},
       {"SubPath", "-------"},
       {"Status", "------"},
       {"CreatedAt", "---------"},
       {"StoppedAt", "---------"}}};
  static void Row(const datas::JuiceFsSyncJobRspData& job, const auto& cells) {
    cells(job.JobId, job.QvsUrl, job.ToQvs, job.JuiceFsName, job.JuiceFsPath,
          job.Status, job.CreatedAt, job.StoppedAt);
  }
};

}  // namespace cirrun::engines::sync
