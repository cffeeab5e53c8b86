// Loading the settings record and the client version, and the record's text
// form.
#include "api/connection.h"

#include <fmt/format.h>

#include <string>

#include "api/access_key_source.h"
#include "api/default_endpoint.h"
#include "api/endpoint_check.h"
#include "api/input_file.h"
#include "api/max_attempts.h"
#include "api/settings_decoder.h"
#include "api/settings_folder.h"
#include "common/ascii.h"
#include "common/environment.h"
#include "mlog/log.h"

namespace cirrun::api {

namespace {

constexpr std::string_view kDefaultConfDir = "./../conf/";
constexpr std::string_view kSettingsName = "connection.properties";
constexpr std::string_view kVersionName = "appversion";

// The first run of non-blank characters, or "" when there is none.
std::string_view FirstWord(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsAsciiSpace(text[start])) {
    ++start;
  }
  size_t end = start;
  while (end < text.size() && !IsAsciiSpace(text[end])) {
    ++end;
  }
  // For empty or all-blank text both indexes stop at text.size(), where substr is still valid and
  // gives an empty view.
  return text.substr(start, end - start);
}

// The settings file as decoded; the file stays open until the version is
// read, as both belong to one load.
Result<CirrunConnection> ReadSettings(InputFile& file,
                                      const std::string& path) {
  auto text = file.ReadAll();
  if (!text.ok()) {
    return Error("error decoding default config file: " +
                 text.error().message());
  }
  auto connection = DecodeSettings(text.value(), path);
  if (!connection.ok()) {
    return Error("error decoding default config file: " +
                 connection.error().message());
  }
  // This sees the endpoint as the file gives it, before LoadSettings fills in a default, so an
  // empty endpoint has to pass here for the default to be used.
  if (Error error = CheckEndpoint(connection.value().Endpoint); !error.ok()) {
    return Error("error decoding default config file: " + error.message());
  }
  return connection;
}

Result<std::string> ReadAppVersion(InputFile& file, const std::string& path) {
  if (Error error = file.Rewind(); !error.ok()) {
    mlog::Errorf("Failed to seek appversion file: {}", error);
    return error;
  }
  auto text = file.ReadAll();
  if (!text.ok()) {
    mlog::Errorf("Failed to read appversion file: {}", text.error());
    return text.error();
  }
  // Text after the first word is ignored: "  1.2.0 beta" gives "1.2.0".
  std::string_view word = FirstWord(text.value());
  if (word.empty()) {
    Error error(fmt::format("read {}: no version in the file", path));
    mlog::Errorf("Failed to read appversion file: {}", error);
    return error;
  }
  // The word is a view into the local text, so it is copied before that text is destroyed on
  // return.
  return std::string(word);
}

// The folder, ending in a separator, whose two files the run reads. With
// SPARK_CONF_DIR unset (or empty) and no settings file in ./../conf, the
// user's own folder serves when it holds one; otherwise ./../conf stays, so
// that a run without settings anywhere fails as it always did.
std::string SettingsFolder() {
  const char* conf_dir = EnvironmentValue("SPARK_CONF_DIR");
  if (conf_dir != nullptr && *conf_dir != '\0') {
    mlog::Infof("SPARK_CONF_DIR is set to {}", conf_dir);
    // Plain concatenation: a directory ending in "/" gives "//".
    return std::string(conf_dir) + "/";
  }
  mlog::Infof("SPARK_CONF_DIR is not set, use default config file");
  const std::string default_dir(kDefaultConfDir);
  if (PathExists(default_dir + std::string(kSettingsName))) {
    return default_dir;
  }
  const std::string user_dir = UserSettingsFolder();
  if (user_dir.empty() || !PathExists(user_dir + std::string(kSettingsName))) {
    return default_dir;
  }
  mlog::Infof("no settings in {}, using {}", kDefaultConfDir, user_dir);
  return user_dir;
}

}  // namespace

Result<LoadedSettings> LoadSettings() {
  const std::string dir = SettingsFolder();
  std::string settings_path = dir + std::string(kSettingsName);
  std::string version_path = dir + std::string(kVersionName);

  auto settings_file = InputFile::Open(settings_path);
  if (!settings_file.ok()) {
    mlog::Errorf("Failed to open default config file: {}",
                 settings_file.error());
    return settings_file.error();
  }
  auto connection = ReadSettings(settings_file.value(), settings_path);
  if (!connection.ok()) {
    return connection.error();
  }
  // The environment wins, so that one run can ask for retries (or none)
  // without editing the file; empty counts as unset.
  if (const char* attempts = EnvironmentValue("CIRRUN_MAX_ATTEMPTS");
      attempts != nullptr && *attempts != '\0') {
    connection.value().MaxAttempts = attempts;
  }
  if (auto attempts = ParseMaxAttempts(connection.value().MaxAttempts);
      !attempts.ok()) {
    return attempts.error();
  }
  if (Error key = TakeAccessKey(connection.value()); !key.ok()) {
    return key;
  }
  if (connection.value().Endpoint.empty()) {
    connection.value().Endpoint = DefaultEndpoint(connection.value().Region);
  }

  auto version_file = InputFile::Open(version_path);
  if (!version_file.ok()) {
    mlog::Errorf("Failed to open appversion file: {}", version_file.error());
    return version_file.error();
  }
  auto version = ReadAppVersion(version_file.value(), version_path);
  if (!version.ok()) {
    return version.error();
  }
  return LoadedSettings{std::move(connection).value(),
                        std::move(version).value()};
}

}  // namespace cirrun::api
