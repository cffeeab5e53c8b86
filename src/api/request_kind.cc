// Whether a request only reads: what decides how freely a failed one may
// be sent again.
#include "api/request_kind.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace cirrun::api {

namespace {

// The only list of them: an action missing here is treated as a write,
// the safe side, which only costs it its retries.
constexpr std::array<std::string_view, 7> kReadActions = {
    "GetJobRun",       "GetRayJobRun", "ListJobRuns",        "ListRayJobRuns",
    "DetailWorkspace", "ListJuiceFs",  "ListJuiceFsSyncJob",
};

}  // namespace

RequestKind KindOfAction(std::string_view action) {
  return std::find(kReadActions.begin(), kReadActions.end(), action) !=
                 kReadActions.end()
             ? RequestKind::kRead
             : RequestKind::kWrite;
}

}  // namespace cirrun::api
