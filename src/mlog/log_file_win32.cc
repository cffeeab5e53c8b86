// The log file through a Windows handle handed to the C runtime: binary
// mode, so that line ends are written as they are, and UTF-16 paths in every
// call, so that folders named beyond ASCII work.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/wide_text_win32.h"
#include "mlog/log_file.h"

namespace mlog {
namespace {

// Attributes of anything but a plain file: a link or junction (reparse
// point) is never followed.
constexpr DWORD kNotPlainFile = FILE_ATTRIBUTE_DIRECTORY |
                                FILE_ATTRIBUTE_REPARSE_POINT |
                                FILE_ATTRIBUTE_DEVICE;

// The handle is judged after the open, so nothing can be swapped in between
// a check and the open.
bool IsPlainDiskFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileType(handle) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(handle, &info) != 0 &&
         (info.dwFileAttributes & kNotPlainFile) == 0;
}

}  // namespace

int OpenLogFile(const std::string& path) {
  const std::wstring wide = cirrun::WideFromUtf8(path);
  // No security attributes: the handle is not inherited. A new file takes
  // the access list of its folder (the user's own profile).
  HANDLE handle = CreateFileW(
      wide.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return -1;
  }
  if (!IsPlainDiskFile(handle)) {
    CloseHandle(handle);
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                 _O_WRONLY | _O_APPEND | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
  }
  return fd;
}

int64_t LogFileSize(int fd) {
  struct _stat64 info {};
  return _fstat64(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

void CloseLogFile(int fd) { _close(fd); }

bool IsPlainLogFile(const std::string& path) {
  const DWORD attributes =
      GetFileAttributesW(cirrun::WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & kNotPlainFile) == 0;
}

void CreateParentFolders(const std::string& path) {
  // Each folder from the top down; those that exist (drive and share names
  // among them) just fail to be created again.
  for (size_t end = path.find_first_of("/\\", 1); end != std::string::npos;
       end = path.find_first_of("/\\", end + 1)) {
    CreateDirectoryW(cirrun::WideFromUtf8(path.substr(0, end)).c_str(),
                     nullptr);
  }
}

bool RenameLogFile(const std::string& from, const std::string& to) {
  return MoveFileExW(cirrun::WideFromUtf8(from).c_str(),
                     cirrun::WideFromUtf8(to).c_str(), 0) != 0;
}

std::vector<std::string> FolderEntryNames(const std::string& folder) {
  std::vector<std::string> names;
  std::string pattern = folder.empty() ? "." : folder;
  if (pattern.back() != '/' && pattern.back() != '\\') {
    pattern += '/';
  }
  pattern += '*';
  WIN32_FIND_DATAW entry{};
  HANDLE search =
      FindFirstFileExW(cirrun::WideFromUtf8(pattern).c_str(), FindExInfoBasic,
                       &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") {
      names.push_back(cirrun::Utf8FromWide(name));
    }
  } while (FindNextFileW(search, &entry) != 0);
  FindClose(search);
  return names;
}

void DeleteLogBackup(const std::string& path) {
  DeleteFileW(cirrun::WideFromUtf8(path).c_str());
}

}  // namespace mlog
