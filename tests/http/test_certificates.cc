// Certificates for TLS tests, made at test time with libcrypto.
#include "http/test_certificates.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace cirrun::http::testing {

namespace {

// Counted in seconds, the unit X509_gmtime_adj takes for its offset from now.
constexpr long kDay = 24 * 60 * 60;

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Each call makes a fresh P-256 pair, so two authorities never share a key and a signature by one
// cannot verify under the other.
Key NewKey() { return Key(EVP_EC_gen("P-256")); }

// The default window runs from a day ago to a day ahead, so a certificate made now is already
// valid and stays so for the whole test run.
struct Validity {
  long from = -kDay;  // seconds from now
  long until = kDay;
};

// Parses `value` as OpenSSL's configuration text for extension `nid` and appends the result to
// `cert`. It returns void because ASSERT_NE needs that; a failed assertion leaves only this
// helper, and the caller carries on.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  // The context tells the parser which certificates are meant: the "hash" key identifier is
  // computed from the subject's public key, so that key must be set before this is called.
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension =
      X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  ASSERT_NE(extension, nullptr) << value;
  // X509_add_ext stores a copy, so the parsed extension is still owned here and has to be freed.
  // The -1 appends it at the end.
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// A certificate for `key` named `name`, signed by `issuer` (itself when
// null); an authority when `names` is empty, else a server for `names`.
Cert MakeCert(const char* name, EVP_PKEY* key, X509* issuer,
              EVP_PKEY* issuer_key, const char* names, Validity validity = {}) {
  // Shared by all calls, so certificates of one issuer differ in serial number within a run.
  static long serial = 1;
  Cert cert(X509_new());
  // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), validity.from);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), validity.until);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* subject = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(name), -1,
                             -1, 0);
  // For a self-signed certificate the issuer name is read back from its own subject, so the common
  // name has to be in place by now.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  // CA:TRUE and keyCertSign let a verifier accept this certificate as the issuer of others. A
  // server certificate gets neither, only the names it answers for.
  if (*names == '\0') {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign");
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(cert.get(), signer, NID_subject_alt_name, names);
  }
  // Signing comes last because the signature covers all the fields and extensions set above; a
  // later change would invalidate it.
  X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256());
  return cert;
}

// Keeps the order of `certs`, which matters for a chain: OpenSSL reads the first certificate in
// the file as the server's own. The pointers are only borrowed.
void WritePem(const std::string& path, const std::vector<X509*>& certs) {
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr) << path;
  for (X509* cert : certs) {
    PEM_write_X509(file, cert);
  }
  std::fclose(file);
}

void WriteKey(const std::string& path, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr) << path;
  // With no cipher given the key is written unencrypted, so loading it asks for no password.
  PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(file);
}

}  // namespace

TestCertificates::TestCertificates() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tls-test-XXXXXX").string();
  // mkdtemp replaces the X's in `pattern` itself, which therefore holds the real folder name
  // afterwards.
  folder_ = mkdtemp(pattern.data()) != nullptr ? pattern : "";
  EXPECT_FALSE(folder_.empty());
  const std::string at = folder_ + "/";

  Key root_key = NewKey();
  Cert root = MakeCert("transport test authority", root_key.get(), nullptr,
                       nullptr, "");
  authority_ = at + "authority.pem";
  WritePem(authority_, {root.get()});
  hashed_folder_ = at + "hashed";
  std::filesystem::create_directory(hashed_folder_);
  // OpenSSL finds an authority in a folder by a file named after its subject hash, with .0 for the
  // first of that hash. Slash, eight hex digits, ".0" and the terminator take 12 of the 16 bytes.
  char hash_name[16];
  std::snprintf(hash_name, sizeof hash_name, "/%08lx.0",
                X509_subject_name_hash(root.get()));
  WritePem(hashed_folder_ + hash_name, {root.get()});

  Key other_key = NewKey();
  Cert other =
      MakeCert("another authority", other_key.get(), nullptr, nullptr, "");
  other_authority_ = at + "other.pem";
  WritePem(other_authority_, {other.get()});

  Key server_key = NewKey();
  const std::string key_path = at + "server.key";
  WriteKey(key_path, server_key.get());
  const char* local =
      "DNS:localhost,DNS:api.localhost,DNS:a.b.localhost,IP:127.0.0.1,"
      "IP:::1";
  // Issues one server certificate and writes it followed by `rest`. All of them share one key
  // file, so the cases differ in the certificate and never in the key. The certificate itself is
  // freed on return; only the PEM file is kept.
  auto leaf = [&](const std::string& file, const char* names, Validity valid,
                  X509* issuer, EVP_PKEY* issuer_key,
                  std::initializer_list<X509*> rest = {}) {
    Cert cert =
        MakeCert("server", server_key.get(), issuer, issuer_key, names, valid);
    std::vector<X509*> chain{cert.get()};
    chain.insert(chain.end(), rest.begin(), rest.end());
    WritePem(at + file, chain);
    return ServerIdentity{at + file, key_path};
  };
  good = leaf("good.pem", local, {}, root.get(), root_key.get());
  expired = leaf("expired.pem", local, {-2 * kDay, -kDay}, root.get(),
                 root_key.get());
  not_yet_valid =
      leaf("future.pem", local, {kDay, 2 * kDay}, root.get(), root_key.get());
  wrong_host = leaf("wrong-host.pem", "DNS:other.invalid", {}, root.get(),
                    root_key.get());
  wrong_address =
      leaf("wrong-ip.pem", "IP:127.0.0.2", {}, root.get(), root_key.get());
  // A null issuer makes the certificate sign itself, yet its names are not empty, so it is no
  // authority.
  self_signed = leaf("self.pem", local, {}, nullptr, nullptr);
  unknown_root = leaf("unknown.pem", local, {}, other.get(), other_key.get());

  // Empty names make this one an authority too, but signed by the root. Sending it after the leaf
  // lets a client that trusts only the root link the two.
  Key middle_key = NewKey();
  Cert middle = MakeCert("transport test intermediate", middle_key.get(),
                         root.get(), root_key.get(), "");
  through_intermediate = leaf("middle.pem", local, {}, middle.get(),
                              middle_key.get(), {middle.get()});
  with_root = leaf("with-root.pem", local, {}, middle.get(), middle_key.get(),
                   {middle.get(), root.get()});
}

TestCertificates::~TestCertificates() {
  // The overload taking an error code reports a failed removal there instead of throwing out of
  // the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// The caller owns the context and frees it with SSL_CTX_free. Failed loads are recorded by
// EXPECT_EQ, and the context is returned all the same.
SSL_CTX* NewServerContext(const ServerIdentity& identity, bool old_protocol) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  EXPECT_EQ(SSL_CTX_use_certificate_chain_file(context, identity.chain.c_str()),
            1);
  EXPECT_EQ(SSL_CTX_use_PrivateKey_file(context, identity.key.c_str(),
                                        SSL_FILETYPE_PEM),
            1);
  if (old_protocol) {
    // OpenSSL 3 rules out TLS 1.1 and older at its default security level, so the level has to
    // drop before those versions can be negotiated at all.
    SSL_CTX_set_security_level(context, 0);
    SSL_CTX_set_min_proto_version(context, TLS1_VERSION);
    SSL_CTX_set_max_proto_version(context, TLS1_1_VERSION);
  }
  return context;
}

}  // namespace cirrun::http::testing
