// Write-then-rename with plain POSIX calls, so the file is owner-only from
// its creation.
#include "emulator/model/replaced_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/write_all.h"

namespace cirrun::emulator {

// No fsync: the rename already keeps a crash of the emulator from leaving
// half a file, and a flush on every change would slow every request; only a
// crash of the whole machine could lose the last change.
Error ReplaceFile(const std::string& path, std::string_view text) {
  std::string temporary = path + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  // mkstemp creates the file 0600 whatever the umask.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  auto failure = [&path](int error) {
    return Error("cannot write " + path + ": " + std::strerror(error));
  };
  if (fd < 0) {
    return failure(errno);
  }
  temporary.assign(name.data());
  const bool written = WriteAll(fd, text) == text.size();
  const int write_error = errno;
  if (::close(fd) != 0 || !written) {
    const int error = written ? errno : write_error;
    ::unlink(temporary.c_str());
    return failure(error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failure(error);
  }
  return Error();
}

}  // namespace cirrun::emulator
