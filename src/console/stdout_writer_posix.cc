// Standard output on POSIX systems: the bytes through the descriptor, in
// pieces that a pipe or terminal takes without blocking once it is ready, so
// that an interrupted run can give up on a reader that stopped reading.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "common/write_all.h"
#include "console/interrupted_output.h"
#include "console/stdout_writer.h"

namespace cirrun::console {
namespace {

// How often a wait for a full output looks whether the run was interrupted.
constexpr std::chrono::milliseconds kWaitTick{50};

// A pipe that polls writable takes this much in one write without blocking.
constexpr size_t kPieceTakenAtOnce = PIPE_BUF;

bool StdoutIsRegularFile() {
  struct stat info {};
  return ::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode);
}

// How long to wait for the output to become writable: a tick while nobody
// interrupted the run, else at most until the deadline (0 once it passed).
int WaitMilliseconds() {
  const auto deadline = InterruptedOutputDeadline();
  if (!deadline.has_value()) {
    return static_cast<int>(kWaitTick.count());
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      *deadline - std::chrono::steady_clock::now());
  return static_cast<int>(
      std::clamp<int64_t>(left.count(), 0, kWaitTick.count()));
}

}  // namespace

// A closed reader (EPIPE; SIGPIPE is ignored by the program) or a full device
// ends the write; there is nowhere to report it. A file never holds the
// writer back, so it takes the text whole.
void WriteToStdout(std::string_view text) {
  if (StdoutIsRegularFile()) {
    static_cast<void>(WriteAll(STDOUT_FILENO, text));
    return;
  }
  while (!text.empty()) {
    const int wait_ms = WaitMilliseconds();
    pollfd output{.fd = STDOUT_FILENO, .events = POLLOUT, .revents = 0};
    const int ready = ::poll(&output, 1, wait_ms);
    if (ready < 0 && errno != EINTR) {
      return;
    }
    if (ready <= 0) {
      if (wait_ms == 0 && InterruptedOutputDeadline().has_value()) {
        return;  // interrupted, and the reader did not take it in time
      }
      continue;
    }
    const ssize_t written = ::write(STDOUT_FILENO, text.data(),
                                    std::min(text.size(), kPieceTakenAtOnce));
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      return;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace cirrun::console
