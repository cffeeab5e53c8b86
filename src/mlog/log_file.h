// Opening, measuring and closing the rotating log file; each platform
// supplies its own implementation file (writes go through cirrun::WriteAll).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mlog {

/// Opens `path` for appending (bytes unchanged), creating it readable and
/// writable by its owner only, not inherited by child processes; -1 when it
/// cannot be opened or is no plain file (a symbolic link, FIFO, device or
/// directory is refused, never followed or waited on).
int OpenLogFile(const std::string& path);

/// The size of the open file, or -1.
int64_t LogFileSize(int fd);

void CloseLogFile(int fd);

/// Whether `path` itself (a symbolic link not followed) is a plain file, the
/// only kind the log moves aside.
bool IsPlainLogFile(const std::string& path);

}  // namespace mlog
