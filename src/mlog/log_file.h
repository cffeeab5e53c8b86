// The calls the rotating log file makes on its descriptor; each platform
// supplies its own implementation file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mlog {

/// Opens `path` for appending (bytes unchanged), creating it readable and
/// writable by its owner only, not inherited by child processes; -1 when it
/// cannot be opened.
int OpenLogFile(const std::string& path);

/// The size of the open file, or -1.
int64_t LogFileSize(int fd);

/// Writes some of `data`: the number of bytes written, or -1 on a failure
/// (an interrupted call is retried).
int64_t WriteLogFile(int fd, std::string_view data);

void CloseLogFile(int fd);

}  // namespace mlog
