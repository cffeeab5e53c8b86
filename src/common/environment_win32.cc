// Environment variables on Windows, read in UTF-16: the C runtime's narrow
// copy holds them in the ANSI code page, which cannot hold most names of
// folders and jobs.
#include <windows.h>

#include <mutex>
#include <set>
#include <string>

#include "common/environment.h"
#include "common/wide_text_win32.h"

namespace cirrun {
namespace {

// A lasting copy of `value`: callers keep the text as long as they like, as
// they would the C runtime's own.
const char* Kept(std::string value) {
  static std::mutex mutex;
  static std::set<std::string> kept;
  std::lock_guard lock(mutex);
  return kept.insert(std::move(value)).first->c_str();
}

}  // namespace

const char* EnvironmentValue(const char* name) {
  const std::wstring wide_name = WideFromUtf8(name);
  std::wstring value(MAX_PATH, L'\0');
  // The size needed only grows while the variable grows under us, and the
  // system bounds a variable's length, so the loop ends.
  while (true) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(
        wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
      return nullptr;
    }
    if (length < value.size()) {
      value.resize(length);
      return Kept(Utf8FromWide(value));
    }
    value.resize(length);  // the size needed, its terminating null included
  }
}

}  // namespace cirrun
