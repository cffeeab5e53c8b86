// A file opened for reading, with the system's failure texts.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "common/error.h"

namespace cirrun::api {

/// Closed when destroyed. Failures read "<operation> <path>: <reason>", for
/// example "open ./../conf/appversion: no such file or directory".
class InputFile {
 public:
  static Result<InputFile> Open(std::string path);

  /// Moves the read position back to the start.
  Error Rewind();
  /// Everything from the read position to the end.
  Result<std::string> ReadAll();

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
