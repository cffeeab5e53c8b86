// Where the certificate authorities that https trusts are found.
#pragma once

#include <string>
#include <vector>

#include "common/error.h"

namespace cirrun::http {

/// Authorities named by the environment as OpenSSL's and curl's tools read
/// them; either part empty where nothing names it.
struct TrustLocations {
  std::string file;  // CURL_CA_BUNDLE, which wins, or SSL_CERT_FILE
  std::string dir;   // SSL_CERT_DIR: hashed names, ':' between folders
  /// The regular files at hashed names of the folders left out of `dir`
  /// because they also hold something else there, each to be read whole.
  std::vector<std::string> dir_files;
};

/// The locations the environment names; both empty when it names none, and
/// the system's store is to be used.
TrustLocations UserTrustLocations();

/// The locations https verifies against: UserTrustLocations() where the
/// environment names any; else the system's store `system`, through its
/// hashed folder only, or through its bundle file alone where that folder
/// has no hash links.
TrustLocations ChooseTrustLocations(const TrustLocations& system);

/// `trust` as it can be read without waiting: reading a FIFO or a device
/// would wait for ever, and a lookup in a folder opens whatever stands at
/// the name it computes. Fails with `cannot read trusted certificates from
/// "<file>": not a regular file` when the file is something else (looked at
/// without opening it, links followed; a missing one is left for the
/// library to report). A folder holding anything but a regular file at a
/// hashed name leaves `dir`, and its regular ones go to `dir_files`.
Result<TrustLocations> ReadableTrustLocations(TrustLocations trust);

}  // namespace cirrun::http
