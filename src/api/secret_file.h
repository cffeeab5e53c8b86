// A secret kept in a file of its own, so that it never stands on a command
// line where every user of the machine can see it.
#pragma once

#include <cstddef>
#include <string>

#include "common/error.h"

namespace cirrun::api {

/// The largest secret file read: a token is a line, and a bound keeps a
/// wrong path from filling the memory.
inline constexpr size_t kSecretFileLimit = size_t{64} << 10;

/// The secret in `path`: its first line without the line break (and a "\r"
/// before it). Text that starts with a byte-order mark is read in its
/// encoding (UTF-8, or UTF-16 of either byte order), the mark left out. The
/// file is opened without waiting (a FIFO is refused, not waited on) and
/// read only when it is a regular file of at most kSecretFileLimit bytes that,
/// on POSIX, only its owner may read. Fails with the reason alone: "not a
/// regular file", "larger than 64 KiB", "must be readable by its owner only
/// (chmod 600)", the system's reason in lower case, "it is not well-formed
/// UTF-16 text", or "it is empty" when the first line is.
Result<std::string> ReadSecretFile(const std::string& path);

}  // namespace cirrun::api
