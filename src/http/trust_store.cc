// Where the certificate authorities that https trusts are found.
#include "http/trust_store.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/ascii.h"
#include "common/environment.h"

namespace cirrun::http {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = EnvironmentValue(name);
  return value != nullptr ? value : "";
}

// "5a3f09d2.0": the name OpenSSL's folder lookup finds a certificate by.
bool IsHashLinkName(std::string_view name) {
  if (name.size() < 10 || name[8] != '.') {
    return false;
  }
  const std::string_view hash = name.substr(0, 8);
  const std::string_view number = name.substr(9);
  return std::all_of(hash.begin(), hash.end(),
                     [](char c) { return HexDigitValue(c) >= 0; }) &&
         std::all_of(number.begin(), number.end(), IsAsciiDigit);
}

bool HasHashLinks(const std::string& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end;
       !error && entry != end; entry.increment(error)) {
    if (IsHashLinkName(entry->path().filename().native())) {
      return true;
    }
  }
  return false;
}

}  // namespace

TrustLocations UserTrustLocations() {
  TrustLocations trust;
  trust.file = EnvOrEmpty("CURL_CA_BUNDLE");
  if (trust.file.empty()) {
    trust.file = EnvOrEmpty("SSL_CERT_FILE");
  }
  trust.dir = EnvOrEmpty("SSL_CERT_DIR");
  return trust;
}

// Loading a whole bundle parses every authority in it, which costs more
// than the rest of a run; the hashed folder is read only for the
// certificates a chain needs, so the system's bundle is never read beside
// it.
TrustLocations ChooseTrustLocations(const TrustLocations& system) {
  TrustLocations trust = UserTrustLocations();
  if (!trust.file.empty() || !trust.dir.empty()) {
    return trust;
  }
  if (HasHashLinks(system.dir)) {
    return {"", system.dir};
  }
  return {system.file, ""};
}

}  // namespace cirrun::http
