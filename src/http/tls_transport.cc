// The HTTP transport for https: the client's own socket client with TLS
// from libssl, loaded when first needed.
#include "http/tls_transport.h"

#include <fmt/format.h>

#include <utility>

#include "http/tls_library.h"
#include "http/tls_stream.h"
#include "http/transport_request.h"
#include "http/trust_store.h"

namespace cirrun::http {

namespace {

// Verifies every peer, with TLS 1.2 or later.
class TlsSecurer : public StreamSecurer {
 public:
  // Builds in an order where each early return releases what exists so far: the library first,
  // then the context made through it, then the object that owns both.
  static Result<std::unique_ptr<TlsSecurer>> Make(const std::string& library) {
    auto tls = LoadTlsLibrary(library);
    if (!tls.ok()) {
      return Error(fmt::format(
          "https needs libssl ({}, Debian package libssl3), which cannot be "
          "loaded: {}",
          library, tls.error().message()));
    }
    const TlsLibrary& api = *tls.value();
    SSL_CTX* context = api.ctx_new(api.client_method());
    if (context == nullptr) {
      return Error("cannot start TLS: " + TlsErrorReason(api, "out of memory"));
    }
    // From here the securer's destructor frees the context, which covers the error return after
    // Trust(). The constructor is private, so std::make_unique cannot reach it.
    auto securer = std::unique_ptr<TlsSecurer>(
        new TlsSecurer(std::move(tls).value(), context));
    if (Error error = securer->Trust(); !error.ok()) {
      return error;
    }
    // A chain that fails verification then ends the handshake; the null callback leaves the
    // library's own verdict in place.
    api.ctx_set_verify(context, SSL_VERIFY_PEER, nullptr);
    api.ctx_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION,
                 nullptr);
    return securer;
  }

  // The context is freed through the library's own function, so this has to happen while tls_
  // still exists: the destructor's body runs before the members are destroyed.
  ~TlsSecurer() override { tls_->ctx_free(context_); }
  TlsSecurer(const TlsSecurer&) = delete;
  TlsSecurer& operator=(const TlsSecurer&) = delete;

  Result<std::unique_ptr<ByteStream>> Secure(
      TcpStream tcp, const std::string& host, const TransportLimits& limits,
      const std::atomic<bool>* cancel) override {
    auto stream = TlsStream::Handshake(*tls_, context_, std::move(tcp), host,
                                       limits, cancel);
    if (!stream.ok()) {
      return stream.error();
    }
    return std::unique_ptr<ByteStream>(std::move(stream).value());
  }

 private:
  TlsSecurer(std::unique_ptr<TlsLibrary> tls, SSL_CTX* context)
      : tls_(std::move(tls)), context_(context) {}

  Error Trust() {
    Result<TrustLocations> readable =
        ReadableTrustLocations(ChooseTrustLocations(
            {tls_->default_cert_file(), tls_->default_cert_dir()}));
    if (!readable.ok()) {
      return readable.error();
    }
    const TrustLocations& trust = readable.value();
    // Both can be empty, as when every folder was moved to dir_files; the library reports a
    // failure when called with neither, so the call is skipped.
    if (!trust.file.empty() || !trust.dir.empty()) {
      if (Error error = Load(trust.file, trust.dir); !error.ok()) {
        return error;
      }
    }
    for (const std::string& file : trust.dir_files) {
      if (Error error = Load(file, ""); !error.ok()) {
        return error;
      }
    }
    return {};
  }

  // Adds the authorities of `file` (read whole) and `dir` (looked up when
  // needed), either of them empty.
  Error Load(const std::string& file, const std::string& dir) {
    tls_->err_clear_error();
    // Null tells the library that a location is not given, whereas an empty string would be taken
    // as a path.
    if (tls_->ctx_load_verify_locations(
            context_, file.empty() ? nullptr : file.c_str(),
            dir.empty() ? nullptr : dir.c_str()) != 1) {
      return Error(fmt::format(
          "cannot read trusted certificates from \"{}\": {}",
          file.empty() ? dir : file, TlsErrorReason(*tls_, "unreadable")));
    }
    return {};
  }

  std::unique_ptr<TlsLibrary> tls_;
  SSL_CTX* context_;
};

}  // namespace

TlsHttpTransport::TlsHttpTransport(std::string library, TransportLimits limits)
    : library_(std::move(library)), limits_(limits) {}

TlsHttpTransport::~TlsHttpTransport() = default;

Result<HttpReply> TlsHttpTransport::Send(const HttpRequest& request,
                                         const std::atomic<bool>* cancel) {
  // The load is tried once: success leaves socket_ set, and failure leaves its text in
  // load_failure_, which later requests get back without another attempt.
  if (socket_ == nullptr && load_failure_.empty()) {
    auto securer = TlsSecurer::Make(library_);
    if (securer.ok()) {
      securer_ = std::move(securer).value();
      // The socket transport is given a plain pointer, so securer_ must outlive socket_; the order
      // of the members in the class gives that, as they are destroyed in reverse.
      socket_ = std::make_unique<SocketHttpTransport>(limits_, securer_.get());
    } else {
      load_failure_ = securer.error().message();
    }
  }
  if (socket_ == nullptr) {
    return RequestError(request, load_failure_);
  }
  return socket_->Send(request, cancel);
}

}  // namespace cirrun::http
