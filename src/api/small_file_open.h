// Opening a small regular file for reading, each platform its own way.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/error.h"

namespace cirrun::api {

/// Opens `path` for binary reading when it is a regular file (links
/// followed) of at most `limit` bytes, without waiting on a FIFO. Fails with
/// the reason alone: "not a regular file", TooLargeReason(limit), or the
/// system's reason in lower case.
Result<std::FILE*> OpenSmallRegularFile(const std::string& path, size_t limit);

/// "larger than 1 MiB", "larger than 64 KiB": `limit` in the largest binary
/// unit that divides it.
std::string TooLargeReason(size_t limit);

/// On POSIX, fails with "must be readable by its owner only (chmod 600)"
/// when the group or others may read the open `file`; elsewhere the
/// system's own access rules stand and this always succeeds.
Error CheckOwnerOnly(std::FILE* file);

/// The system's reason for `error_number`, in lower case as the other
/// system messages read.
std::string SystemReason(int error_number);

}  // namespace cirrun::api
