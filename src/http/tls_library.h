// libssl (and the libcrypto it needs), loaded when a run first needs TLS.
#pragma once

// Only the types and constants of OpenSSL's headers are used; its functions
// are looked up in the library once it is loaded.
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <string>

#include "common/error.h"

namespace cirrun::http {

/// The few functions of libssl and libcrypto the TLS transport calls.
struct TlsLibrary {
  decltype(&TLS_client_method) client_method;
  decltype(&SSL_CTX_new) ctx_new;
  decltype(&SSL_CTX_free) ctx_free;
  decltype(&SSL_CTX_set_verify) ctx_set_verify;
  decltype(&SSL_CTX_ctrl) ctx_ctrl;
  decltype(&SSL_CTX_load_verify_locations) ctx_load_verify_locations;
  decltype(&SSL_new) ssl_new;
  decltype(&SSL_free) ssl_free;
  decltype(&SSL_set_bio) set_bio;
  decltype(&SSL_set_connect_state) set_connect_state;
  decltype(&SSL_do_handshake) do_handshake;
  decltype(&SSL_read) read;
  decltype(&SSL_write) write;
  decltype(&SSL_get_error) get_error;
  decltype(&SSL_ctrl) ctrl;
  decltype(&SSL_set1_host) set1_host;
  decltype(&SSL_get0_param) get0_param;
  decltype(&SSL_get_verify_result) get_verify_result;
  decltype(&BIO_new) bio_new;
  decltype(&BIO_free) bio_free;
  decltype(&BIO_s_mem) bio_s_mem;
  decltype(&BIO_read) bio_read;
  decltype(&BIO_write) bio_write;
  decltype(&BIO_ctrl) bio_ctrl;
  decltype(&BIO_ctrl_pending) bio_ctrl_pending;
  decltype(&X509_VERIFY_PARAM_set1_ip_asc) param_set1_ip_asc;
  decltype(&X509_verify_cert_error_string) verify_error_string;
  decltype(&X509_get_default_cert_dir) default_cert_dir;
  decltype(&X509_get_default_cert_file) default_cert_file;
  decltype(&ERR_get_error) err_get_error;
  decltype(&ERR_clear_error) err_clear_error;
  decltype(&ERR_reason_error_string) err_reason_string;
};

/// Loads `name` (libssl.so.3) for the rest of the run; its functions, or
/// the loader's reason.
Result<std::unique_ptr<TlsLibrary>> LoadTlsLibrary(const std::string& name);

/// The reason of the oldest error OpenSSL has queued, `fallback` when it
/// has none; the queue is emptied.
std::string TlsErrorReason(const TlsLibrary& tls, const char* fallback);

}  // namespace cirrun::http
