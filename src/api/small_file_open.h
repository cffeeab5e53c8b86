// Opening a small regular file for reading, each platform its own way.
#pragma once

#include <cstdio>
#include <string>

#include "common/error.h"

namespace cirrun::api {

/// Opens `path` for binary reading when it is a regular file (links
/// followed) of at most kInputFileLimit bytes, without waiting on a FIFO.
/// Fails with the reason alone: "not a regular file", "larger than 1 MiB",
/// or the system's reason in lower case.
Result<std::FILE*> OpenSmallRegularFile(const std::string& path);

/// The system's reason for `error_number`, in lower case as the other
/// system messages read.
std::string SystemReason(int error_number);

}  // namespace cirrun::api
