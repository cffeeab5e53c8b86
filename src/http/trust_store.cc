// Where the user has put the certificate authorities that https trusts.
#include "http/trust_store.h"

#include <cstdlib>

namespace cirrun::http {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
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

}  // namespace cirrun::http
