// Where a user keeps the settings when no folder is named for a run, each
// platform its own way.
#pragma once

#include <string>

namespace cirrun::api {

/// The per-user settings folder, ending in the platform's separator:
/// %APPDATA%\cirrun\ on Windows; elsewhere $XDG_CONFIG_HOME/cirrun/ when
/// that variable holds an absolute path, else $HOME/.config/cirrun/. Empty
/// when the environment names no such folder.
std::string UserSettingsFolder();

/// Whether `path` (UTF-8) names anything in the file system, links
/// followed; a path that cannot be examined counts as absent.
bool PathExists(const std::string& path);

}  // namespace cirrun::api
