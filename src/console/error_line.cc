// Lines for standard error.
#include "console/error_line.h"

#include <mutex>
#include <string>

#include "common/known_secrets.h"
#include "common/write_all.h"
#include "console/status_line.h"

namespace cirrun::console {
namespace {

constexpr int kStandardError = 2;

}  // namespace

void WriteErrorLine(std::string_view line) {
  std::string text = MaskKnownSecrets(line);
  text += '\n';
  std::lock_guard lock(ConsoleLock());
  EraseStatusLineLocked(Stream::kStderr);
  // Like standard output, a closed or full standard error is ignored.
  static_cast<void>(WriteAll(kStandardError, text));
}

}  // namespace cirrun::console
