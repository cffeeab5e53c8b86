// Opening, measuring, closing and moving the rotating log file and its
// backups; each platform supplies its own implementation file (writes go
// through cirrun::WriteAll). Paths are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

/// Creates the folders above the file `path` that do not exist yet, as far
/// as it can; failures show when the file is opened.
void CreateParentFolders(const std::string& path);

/// Renames the file `from` to `to`, which must not exist; whether it did.
bool RenameLogFile(const std::string& from, const std::string& to);

/// The names of the entries of `folder` ("" for the current one); empty
/// when it cannot be read.
std::vector<std::string> FolderEntryNames(const std::string& folder);

/// Deletes the backup `path`, if it can.
void DeleteLogBackup(const std::string& path);

}  // namespace mlog
