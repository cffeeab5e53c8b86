// Points file descriptor 1 at another file for the lifetime of the object.
#pragma once

#include <unistd.h>

#include <cstdio>

namespace cirrun::console {

class StdoutRedirect {
 public:
  explicit StdoutRedirect(int fd) : saved_(::dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    ::dup2(fd, STDOUT_FILENO);
  }
  StdoutRedirect(const StdoutRedirect&) = delete;
  StdoutRedirect& operator=(const StdoutRedirect&) = delete;
  ~StdoutRedirect() { Restore(); }

  /// Puts the original standard output back (before asserting, so that the
  /// test's own report is not redirected).
  void Restore() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
  }

 private:
  int saved_;
};

}  // namespace cirrun::console
