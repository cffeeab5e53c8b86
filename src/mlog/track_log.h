// Set-up of the track log, the UDP collector of error entries.
#pragma once

#include "mlog/log.h"

namespace mlog {

/// Takes a copy of `params` for the port and identity of later datagrams and
/// closes a connection opened for earlier parameters.
void ConfigureTrackLog(const Params& params);

}  // namespace mlog
