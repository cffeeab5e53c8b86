// The per-user settings folder on POSIX systems, after the base-directory
// rules of the desktop: $XDG_CONFIG_HOME, else ~/.config.
#include <sys/stat.h>

#include "api/settings_folder.h"
#include "common/environment.h"

namespace cirrun::api {

std::string UserSettingsFolder() {
  // Those rules call a relative XDG_CONFIG_HOME invalid: it would name a
  // different folder from each working directory.
  if (const char* config = EnvironmentValue("XDG_CONFIG_HOME");
      config != nullptr && config[0] == '/') {
    return std::string(config) + "/cirrun/";
  }
  if (const char* home = EnvironmentValue("HOME");
      home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.config/cirrun/";
  }
  return "";
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace cirrun::api
