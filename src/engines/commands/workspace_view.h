// The workspace view that the Spark and Ray engines share.
#pragma once

#include "common/error.h"
#include "engines/base_client.h"
#include "engines/outcome.h"

namespace cirrun::engines {

/// Prints "Detail Workspace: 【<id>】", asks the service for the settings'
/// workspace, prints "result:  <reply>" (credentials masked) whatever its
/// Code, then judges it and prints the workspace as a borderless table.
/// Fails with the transport error, "rsp body: ..." or the service's Message.
Result<Outcome> ShowWorkspaceDetail(const BaseClient& base);

}  // namespace cirrun::engines
