// A small regular file opened for reading, with the system's failure texts.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/error.h"

namespace cirrun::api {

/// The largest file InputFile reads: settings, versions and scripts are far
/// smaller, and a bound keeps a wrong path from filling the memory.
inline constexpr size_t kInputFileLimit = size_t{1} << 20;

/// Closed when destroyed. Failures read "<operation> <path>: <reason>", for
/// example "open ./../conf/appversion: no such file or directory".
class InputFile {
 public:
  /// Opens `path` when it is a regular file (links followed) of at most
  /// kInputFileLimit bytes. Anything else fails without reading or waiting:
  /// "open <path>: not a regular file" (a directory, a FIFO, a device) or
  /// "open <path>: larger than 1 MiB".
  static Result<InputFile> Open(std::string path);

  /// Moves the read position back to the start.
  Error Rewind();
  /// Everything from the read position to the end; fails with
  /// "read <path>: larger than 1 MiB" when the file grew past the limit
  /// after it was opened.
  Result<std::string> ReadAll();
  /// Open, then ReadAll: the whole file, or the first of their failures.
  static Result<std::string> ReadWhole(std::string path);

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  InputFile(std::FILE* file, std::string path)
      : file_(file), path_(std::move(path)) {}

  std::unique_ptr<std::FILE, Closer> file_;
  std::string path_;
};

}  // namespace cirrun::api
