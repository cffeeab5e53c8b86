// The settings record and loading it from connection.properties and
// appversion.
#pragma once

#include <string>
#include <tuple>

#include "common/error.h"
#include "common/record.h"

namespace cirrun::api {

/// Settings read from connection.properties (table [Properties]).
struct CirrunConnection {
  std::string AccessKeyId;
  std::string AccessKeySecret;
  std::string Region;
  std::string Endpoint;
  std::string WorkspaceId;
  std::string ReleaseVersion;
  std::string Engine;  // key EngineType
  /// How often one request may be sent, as given (CIRRUN_MAX_ATTEMPTS in
  /// the environment takes its place); empty: once.
  std::string MaxAttempts;
  /// "true": the command line is parsed strictly (CIRRUN_STRICT=1 in the
  /// environment and JSON output ask for that too).
  std::string Strict;
  /// A helper command that prints the access key; see TakeAccessKey.
  std::string CredentialProcess;

  static constexpr auto Fields() {
    using S = CirrunConnection;
    return std::make_tuple(
        Field("AccessKeyId", &S::AccessKeyId),
        Field("AccessKeySecret", &S::AccessKeySecret, FieldKind::kSecret),
        Field("Region", &S::Region), Field("Endpoint", &S::Endpoint),
        Field("WorkspaceId", &S::WorkspaceId),
        Field("ReleaseVersion", &S::ReleaseVersion),
        KeyedField("Engine", "EngineType", &S::Engine),
        Field("MaxAttempts", &S::MaxAttempts), Field("Strict", &S::Strict),
        Field("CredentialProcess", &S::CredentialProcess));
  }
};

struct LoadedSettings {
  CirrunConnection connection;
  std::string app_version;
};

/// Finds the settings and version files (SPARK_CONF_DIR, else ./../conf/
/// when it holds connection.properties, else the UserSettingsFolder when
/// that does, else ./../conf/ for the failure), decodes the settings, defaults
/// the endpoint and reads the version's first word, logging each step. A
/// non-empty CIRRUN_MAX_ATTEMPTS replaces MaxAttempts; the access key is the
/// one TakeAccessKey chooses. Errors: the open/read failure itself, "error
/// decoding default config file: <decoder message>", also for an Endpoint
/// that CheckEndpoint refuses, ParseMaxAttempts's or TakeAccessKey's.
Result<LoadedSettings> LoadSettings();

}  // namespace cirrun::api
