// A file opened for reading, with the system's failure texts.
#include "api/input_file.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <system_error>

namespace cirrun::api {

namespace {

Error Failure(std::string_view operation, std::string_view path,
              int error_number) {
  // The system's reason in lower case, as the other system messages read.
  std::string reason = error_number != 0
                           ? std::generic_category().message(error_number)
                           : std::string("unknown error");
  if (!reason.empty()) {
    reason[0] =
        static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  return Error(fmt::format("{} {}: {}", operation, path, reason));
}

}  // namespace

Result<InputFile> InputFile::Open(std::string path) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return Failure("open", path, errno);
  }
  return InputFile(file, std::move(path));
}

Error InputFile::Rewind() {
  errno = 0;
  if (std::fseek(file_.get(), 0, SEEK_SET) != 0) {
    return Failure("seek", path_, errno);
  }
  return {};
}

Result<std::string> InputFile::ReadAll() {
  std::string content;
  char buffer[4096];
  while (true) {
    errno = 0;
    size_t count = std::fread(buffer, 1, sizeof buffer, file_.get());
    int error_number = errno;
    content.append(buffer, count);
    if (count < sizeof buffer) {
      if (std::ferror(file_.get()) != 0) {
        return Failure("read", path_, error_number);
      }
      return content;
    }
  }
}

}  // namespace cirrun::api
