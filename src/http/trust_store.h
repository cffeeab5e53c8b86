// Where the certificate authorities that https trusts are found.
#pragma once

#include <string>

namespace cirrun::http {

/// Authorities named by the environment as OpenSSL's and curl's tools read
/// them; either part empty where nothing names it.
struct TrustLocations {
  std::string file;  // CURL_CA_BUNDLE, which wins, or SSL_CERT_FILE
  std::string dir;   // SSL_CERT_DIR: hashed names, ':' between folders
};

/// The locations the environment names; both empty when it names none, and
/// the system's store is to be used.
TrustLocations UserTrustLocations();

/// The locations https verifies against: UserTrustLocations() where the
/// environment names any; else the system's store `system`, through its
/// hashed folder only, or through its bundle file alone where that folder
/// has no hash links.
TrustLocations ChooseTrustLocations(const TrustLocations& system);

}  // namespace cirrun::http
