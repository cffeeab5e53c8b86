// Where the certificate authorities that https trusts are found.
#include "http/trust_store.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/ascii.h"
#include "common/environment.h"
#include "common/split.h"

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

namespace {

// Whether `path` is a regular file; a missing one counts as one, for the
// reader to report as it reports any unreadable file.
bool RegularOrMissing(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status =
      std::filesystem::status(path, error);
  return status.type() == std::filesystem::file_type::regular ||
         status.type() == std::filesystem::file_type::not_found;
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

Result<TrustLocations> ReadableTrustLocations(TrustLocations trust) {
  if (!trust.file.empty() && !RegularOrMissing(trust.file)) {
    return Error("cannot read trusted certificates from \"" + trust.file +
                 "\": not a regular file");
  }
  std::string kept;
  for (const std::string& folder : SplitAtEvery(trust.dir, ':')) {
    std::vector<std::string> regular;
    bool odd = false;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end;
         !error && entry != end; entry.increment(error)) {
      if (!IsHashLinkName(entry->path().filename().native())) {
        continue;
      }
      std::error_code type_error;
      if (entry->is_regular_file(type_error)) {
        regular.push_back(entry->path().string());
      } else {
        odd = true;
      }
    }
    if (odd) {
      trust.dir_files.insert(trust.dir_files.end(), regular.begin(),
                             regular.end());
    } else if (!folder.empty()) {
      kept += kept.empty() ? folder : ":" + folder;
    }
  }
  trust.dir = kept;
  return trust;
}

}  // namespace cirrun::http
