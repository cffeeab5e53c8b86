// The per-user settings folder on Windows: the roaming application data of
// the user, as %APPDATA% names it.
#include <windows.h>

#include "api/settings_folder.h"
#include "common/environment.h"
#include "common/wide_text_win32.h"

namespace cirrun::api {

std::string UserSettingsFolder() {
  const char* app_data = EnvironmentValue("APPDATA");
  if (app_data == nullptr || app_data[0] == '\0') {
    return "";
  }
  return std::string(app_data) + "\\cirrun\\";
}

bool PathExists(const std::string& path) {
  return GetFileAttributesW(WideFromUtf8(path).c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

}  // namespace cirrun::api
