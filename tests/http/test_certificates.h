// Certificates for TLS tests, made at test time with libcrypto: a test
// authority and server certificates that are fine or wrong in one way each.
#pragma once

#include <openssl/ssl.h>

#include <string>
#include <vector>

namespace cirrun::http::testing {

/// One server's certificate chain (leaf first) and key, as PEM files.
struct ServerIdentity {
  std::string chain;
  std::string key;
};

/// Everything is written under a fresh temporary folder, removed when the
/// object goes.
class TestCertificates {
 public:
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  /// The test authority's certificate alone.
  const std::string& authority() const { return authority_; }
  /// A folder holding the authority under its hash name.
  const std::string& hashed_folder() const { return hashed_folder_; }
  /// A second root, unknown to anything the tests trust.
  const std::string& other_authority() const { return other_authority_; }

  /// Signed by the authority for localhost, 127.0.0.1 and ::1.
  ServerIdentity good;
  ServerIdentity expired;
  ServerIdentity not_yet_valid;
  /// For other.invalid only.
  ServerIdentity wrong_host;
  /// For 127.0.0.2 only.
  ServerIdentity wrong_address;
  ServerIdentity self_signed;
  /// Signed by an intermediate of the authority: the chain sent holds the
  /// intermediate, or also the authority itself.
  ServerIdentity through_intermediate;
  ServerIdentity with_root;
  /// Signed by the other root.
  ServerIdentity unknown_root;

 private:
  std::string folder_;
  std::string authority_;
  std::string hashed_folder_;
  std::string other_authority_;
};

/// A server context for `identity`; TLS 1.1 at most when `old_protocol`.
SSL_CTX* NewServerContext(const ServerIdentity& identity,
                          bool old_protocol = false);

}  // namespace cirrun::http::testing
