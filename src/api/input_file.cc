// A small regular file opened for reading, with the system's failure texts.
#include "api/input_file.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <system_error>
#include <utility>

#include "api/small_file_open.h"

namespace cirrun::api {

namespace {

Error Failure(std::string_view operation, std::string_view path,
              std::string_view reason) {
  return Error(fmt::format("{} {}: {}", operation, path, reason));
}

}  // namespace

std::string SystemReason(int error_number) {
  // Zero means the failed call left no error number, which is why callers clear errno first;
  // message(0) would describe a success.
  std::string reason = error_number != 0
                           ? std::generic_category().message(error_number)
                           : std::string("unknown error");
  if (!reason.empty()) {
    // The text follows a colon, so "No such file" becomes "no such file". The cast is needed
    // because tolower is undefined for negative char values.
    reason[0] =
        static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  return reason;
}

std::string TooLargeReason(size_t limit) {
  if (limit % (size_t{1} << 20) == 0) {
    return fmt::format("larger than {} MiB", limit >> 20);
  }
  if (limit % (size_t{1} << 10) == 0) {
    return fmt::format("larger than {} KiB", limit >> 10);
  }
  return fmt::format("larger than {} bytes", limit);
}

Result<InputFile> InputFile::Open(std::string path) {
  Result<std::FILE*> file = OpenSmallRegularFile(path, kInputFileLimit);
  if (!file.ok()) {
    return Failure("open", path, file.error().message());
  }
  return InputFile(file.value(), std::move(path));
}

Error InputFile::Rewind() {
  errno = 0;
  if (std::fseek(file_.get(), 0, SEEK_SET) != 0) {
    return Failure("seek", path_, SystemReason(errno));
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
      return Failure("read", path_, TooLargeReason(kInputFileLimit));
    }
    if (count < sizeof buffer) {
      if (std::ferror(file_.get()) != 0) {
        return Failure("read", path_, SystemReason(error_number));
      }
      return content;
    }
  }
}

Result<std::string> InputFile::ReadWhole(std::string path) {
  Result<InputFile> file = Open(std::move(path));
  if (!file.ok()) {
    return file.error();
  }
  return file.value().ReadAll();
}

}  // namespace cirrun::api
