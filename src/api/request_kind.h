// Whether a request only reads: what decides how freely a failed one may
// be sent again.
#pragma once

#include <string_view>

namespace cirrun::api {

/// A read may be repeated whenever it did not get a whole reply; a write
/// only when the service cannot have acted on it.
enum class RequestKind { kRead, kWrite };

/// kRead for the actions that only read: GetJobRun, GetRayJobRun,
/// ListJobRuns, ListRayJobRuns, DetailWorkspace, ListJuiceFs and
/// ListJuiceFsSyncJob. Every other action writes. (Query requests read
/// whatever their action.)
RequestKind KindOfAction(std::string_view action);

}  // namespace cirrun::api
