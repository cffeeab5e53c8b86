// Reading a secret from a file of its own.
#include "api/secret_file.h"

#include <cerrno>
#include <memory>

#include "api/small_file_open.h"

namespace cirrun::api {

namespace {

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Result<std::string> ReadSecretFile(const std::string& path) {
  Result<std::FILE*> opened = OpenSmallRegularFile(path, kSecretFileLimit);
  if (!opened.ok()) {
    return opened.error();
  }
  const std::unique_ptr<std::FILE, Closer> file(opened.value());
  if (Error shared = CheckOwnerOnly(file.get()); !shared.ok()) {
    return shared;
  }
  // One byte more than the limit tells a file that grew after the check.
  std::string content(kSecretFileLimit + 1, '\0');
  errno = 0;
  const size_t count =
      std::fread(content.data(), 1, content.size(), file.get());
  if (std::ferror(file.get()) != 0) {
    return Error(SystemReason(errno));
  }
  if (count > kSecretFileLimit) {
    return Error(TooLargeReason(kSecretFileLimit));
  }
  content.resize(count);
  std::string value = content.substr(0, content.find('\n'));
  if (value.ends_with('\r')) {
    value.pop_back();
  }
  if (value.empty()) {
    return Error("it is empty");
  }
  return value;
}

}  // namespace cirrun::api
