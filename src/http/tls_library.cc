// libssl (and the libcrypto it needs), loaded when a run first needs TLS.
#include "http/tls_library.h"

#include "http/shared_library.h"

namespace cirrun::http {

Result<std::unique_ptr<TlsLibrary>> LoadTlsLibrary(const std::string& name) {
  auto library = LoadSharedLibrary(name);
  // The loader's error is passed on as it is, before any lookup is tried.
  if (!library.ok()) {
    return library.error();
  }
  // libssl's handle also finds the functions of libcrypto, which it loads.
  void* lib = library.value();
  // Owned by the unique_ptr from the start, so a failed lookup below discards the partly filled
  // table.
  auto tls = std::make_unique<TlsLibrary>();
  // Each lookup stores its address in the field whose type comes from OpenSSL's own declaration,
  // and the chain stops at the first one missing. SSL_ctrl and SSL_CTX_ctrl are here because many
  // OpenSSL setters are macros over them, with no symbol of their own to find. A function added to
  // TlsLibrary needs a line here too, or its pointer stays null.
  if (!FindFunction(lib, "TLS_client_method", tls->client_method) ||
      !FindFunction(lib, "SSL_CTX_new", tls->ctx_new) ||
      !FindFunction(lib, "SSL_CTX_free", tls->ctx_free) ||
      !FindFunction(lib, "SSL_CTX_set_verify", tls->ctx_set_verify) ||
      !FindFunction(lib, "SSL_CTX_ctrl", tls->ctx_ctrl) ||
      !FindFunction(lib, "SSL_CTX_load_verify_locations",
                    tls->ctx_load_verify_locations) ||
      !FindFunction(lib, "SSL_new", tls->ssl_new) ||
      !FindFunction(lib, "SSL_free", tls->ssl_free) ||
      !FindFunction(lib, "SSL_set_bio", tls->set_bio) ||
      !FindFunction(lib, "SSL_set_connect_state", tls->set_connect_state) ||
      !FindFunction(lib, "SSL_do_handshake", tls->do_handshake) ||
      !FindFunction(lib, "SSL_read", tls->read) ||
      !FindFunction(lib, "SSL_write", tls->write) ||
      !FindFunction(lib, "SSL_get_error", tls->get_error) ||
      !FindFunction(lib, "SSL_ctrl", tls->ctrl) ||
      !FindFunction(lib, "SSL_set1_host", tls->set1_host) ||
      !FindFunction(lib, "SSL_get0_param", tls->get0_param) ||
      !FindFunction(lib, "SSL_get_verify_result", tls->get_verify_result) ||
      !FindFunction(lib, "BIO_new", tls->bio_new) ||
      !FindFunction(lib, "BIO_free", tls->bio_free) ||
      !FindFunction(lib, "BIO_s_mem", tls->bio_s_mem) ||
      !FindFunction(lib, "BIO_read", tls->bio_read) ||
      !FindFunction(lib, "BIO_write", tls->bio_write) ||
      !FindFunction(lib, "BIO_ctrl", tls->bio_ctrl) ||
      !FindFunction(lib, "BIO_ctrl_pending", tls->bio_ctrl_pending) ||
      !FindFunction(lib, "X509_VERIFY_PARAM_set1_ip_asc",
                    tls->param_set1_ip_asc) ||
      !FindFunction(lib, "X509_verify_cert_error_string",
                    tls->verify_error_string) ||
      !FindFunction(lib, "X509_get_default_cert_dir", tls->default_cert_dir) ||
      !FindFunction(lib, "X509_get_default_cert_file",
                    tls->default_cert_file) ||
      !FindFunction(lib, "ERR_get_error", tls->err_get_error) ||
      !FindFunction(lib, "ERR_clear_error", tls->err_clear_error) ||
      !FindFunction(lib, "ERR_reason_error_string", tls->err_reason_string)) {
    // The message names the library but not the function that was missing.
    return Error(name + " lacks a function this program needs");
  }
  // The pointers are valid only while the library stays loaded; nothing here unloads it.
  return tls;
}

std::string TlsErrorReason(const TlsLibrary& tls, const char* fallback) {
  // Taken before the queue is cleared, as clearing would lose it. The oldest entry is usually
  // nearest the cause.
  const unsigned long code = tls.err_get_error();
  tls.err_clear_error();
  // Code 0 means the queue was empty, and a code without a known text gives null; both end in
  // `fallback`, which must therefore not be null.
  const char* reason = code != 0 ? tls.err_reason_string(code) : nullptr;
  return reason != nullptr ? reason : fallback;
}

}  // namespace cirrun::http
