// A small regular file opened for reading, with the system's failure texts.
#include "api/input_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace cirrun::api {

namespace {

constexpr std::string_view kTooLarge = "larger than 1 MiB";

Error Failure(std::string_view operation, std::string_view path,
              std::string_view reason) {
  return Error(fmt::format("{} {}: {}", operation, path, reason));
}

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
  return Failure(operation, path, reason);
}

}  // namespace

Result<InputFile> InputFile::Open(std::string path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; the type
  // check below turns it away before anything is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return Failure("open", path, errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error_number = errno;
    ::close(fd);
    return Failure("open", path, error_number);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Failure("open", path, "not a regular file");
  }
  if (static_cast<uintmax_t>(info.st_size) > kInputFileLimit) {
    ::close(fd);
    return Failure("open", path, kTooLarge);
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int error_number = errno;
    ::close(fd);
    return Failure("open", path, error_number);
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
    if (content.size() > kInputFileLimit) {
      return Failure("read", path_, kTooLarge);
    }
    if (count < sizeof buffer) {
      if (std::ferror(file_.get()) != 0) {
        return Failure("read", path_, error_number);
      }
      return content;
    }
  }
}

}  // namespace cirrun::api
