// TLS over a TcpStream, the records passing through memory so that every
// wait is the socket's own, with its limits and cancel flag.
#include "http/tls_stream.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "http/transport_request.h"

namespace cirrun::http {

namespace {

using Clock = std::chrono::steady_clock;

// Room for a whole TLS record and its overhead.
constexpr size_t kRecordBuffer = 32 * 1024;

// Longest piece handed to TLS at once: its length is an int.
constexpr size_t kMaxPiece = size_t{1} << 20;

int PieceLength(size_t size) {
  return static_cast<int>(std::min(size, kMaxPiece));
}

// The handshake's connection failed before any of the request went out.
Error ConnectionLost(std::string reason) {
  return Error::InTransport(std::move(reason), SendFailure::kNotSent);
}

}  // namespace

TlsStream::TlsStream(const TlsLibrary& tls, TcpStream tcp, SSL* ssl)
    : tls_(tls), tcp_(std::move(tcp)), ssl_(ssl), records_(kRecordBuffer) {}

TlsStream::~TlsStream() { tls_.ssl_free(ssl_); }

Result<std::unique_ptr<TlsStream>> TlsStream::Handshake(
    const TlsLibrary& tls, SSL_CTX* context, TcpStream tcp,
    const std::string& host, const TransportLimits& limits,
    const std::atomic<bool>* cancel) {
  // The whole handshake has a limit of its own: a server that sends it a
  // byte at a time never reaches the idle limit.
  const Clock::time_point deadline = Clock::now() + limits.handshake;
  tls.err_clear_error();
  SSL* ssl = tls.ssl_new(context);
  if (ssl == nullptr) {
    return Error("TLS handshake failed: " +
                 TlsErrorReason(tls, "cannot start TLS"));
  }
  std::unique_ptr<TlsStream> stream(new TlsStream(tls, std::move(tcp), ssl));
  stream->incoming_ = tls.bio_new(tls.bio_s_mem());
  stream->outgoing_ = tls.bio_new(tls.bio_s_mem());
  if (stream->incoming_ == nullptr || stream->outgoing_ == nullptr) {
    // Until SSL_set_bio hands them over, the buffers are ours to free;
    // freeing a null one does nothing.
    tls.bio_free(stream->incoming_);
    tls.bio_free(stream->outgoing_);
    return Error("TLS handshake failed: out of memory");
  }
  // An empty buffer of incoming records means "wait for more", not the end.
  tls.bio_ctrl(stream->incoming_, BIO_C_SET_BUF_MEM_EOF_RETURN, -1, nullptr);
  tls.set_bio(ssl, stream->incoming_, stream->outgoing_);
  // An address is checked against the certificate's IP names; anything
  // else is a DNS name, also sent so that a shared server picks the
  // certificate, both without the root's final dot.
  if (tls.param_set1_ip_asc(tls.get0_param(ssl), host.c_str()) != 1) {
    const std::string name =
        host.ends_with('.') ? host.substr(0, host.size() - 1) : host;
    if (tls.set1_host(ssl, name.c_str()) != 1 ||
        tls.ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(name.c_str())) != 1) {
      return Error("TLS handshake failed: " +
                   TlsErrorReason(tls, "cannot use the host name"));
    }
  }
  tls.set_connect_state(ssl);
  // Each wait ends by the idle limit or the handshake's, whichever is first.
  const auto wait_limit = [&] {
    return std::min(limits.idle,
                    std::max(std::chrono::milliseconds(0),
                             std::chrono::ceil<std::chrono::milliseconds>(
                                 deadline - Clock::now())));
  };
  while (true) {
    if (wait_limit().count() == 0) {
      return ConnectionLost(HandshakeReason(limits.handshake));
    }
    tls.err_clear_error();
    const int result = tls.do_handshake(ssl);
    const bool wants_more =
        result != 1 && tls.get_error(ssl, result) == SSL_ERROR_WANT_READ;
    if (result != 1 && !wants_more) {
      return Error(stream->HandshakeFailure(result));
    }
    if (Error error = stream->Flush(wait_limit(), cancel); !error.ok()) {
      return ConnectionLost(error.message());
    }
    if (result == 1) {
      return stream;
    }
    const std::chrono::milliseconds limit = wait_limit();
    if (limit.count() == 0) {
      return ConnectionLost(HandshakeReason(limits.handshake));
    }
    auto got = stream->Fill(limit, cancel);
    if (!got.ok()) {
      return ConnectionLost(got.error().message());
    }
    if (!got.value().has_value()) {
      return ConnectionLost(limit < limits.idle
                                ? HandshakeReason(limits.handshake)
                                : IdleReason(limits.idle));
    }
    if (*got.value() == 0) {
      return ConnectionLost(
          "TLS handshake failed: connection closed by the server");
    }
  }
}

std::string TlsStream::HandshakeFailure(int result) const {
  const long verified = tls_.get_verify_result(ssl_);
  if (verified != X509_V_OK) {
    return std::string("TLS certificate refused: ") +
           tls_.verify_error_string(verified);
  }
  const int error = tls_.get_error(ssl_, result);
  return "TLS handshake failed: " +
         TlsErrorReason(tls_, error == SSL_ERROR_SSL ? "protocol error"
                                                     : "internal error");
}

Error TlsStream::Flush(std::chrono::milliseconds idle,
                       const std::atomic<bool>* cancel) {
  while (tls_.bio_ctrl_pending(outgoing_) > 0) {
    const int count =
        tls_.bio_read(outgoing_, records_.data(), PieceLength(records_.size()));
    if (count <= 0) {
      break;
    }
    if (Error error = tcp_.WriteAll(
            std::string_view(records_.data(), static_cast<size_t>(count)), idle,
            cancel);
        !error.ok()) {
      return error;
    }
  }
  return {};
}

Result<std::optional<size_t>> TlsStream::Fill(std::chrono::milliseconds limit,
                                              const std::atomic<bool>* cancel) {
  auto got = tcp_.ReadSome(records_, limit, cancel);
  if (got.ok() && got.value().has_value() && *got.value() > 0) {
    // A memory buffer grows to take whatever it is given.
    tls_.bio_write(incoming_, records_.data(), static_cast<int>(*got.value()));
  }
  return got;
}

Error TlsStream::WriteAll(std::string_view data, std::chrono::milliseconds idle,
                          const std::atomic<bool>* cancel) {
  while (!data.empty()) {
    tls_.err_clear_error();
    const int written = tls_.write(ssl_, data.data(), PieceLength(data.size()));
    if (written <= 0) {
      return Error("TLS failure: " + TlsErrorReason(tls_, "cannot encrypt"));
    }
    data.remove_prefix(static_cast<size_t>(written));
    if (Error error = Flush(idle, cancel); !error.ok()) {
      return error;
    }
  }
  return {};
}

Result<std::optional<size_t>> TlsStream::ReadSome(
    std::span<char> buffer, std::chrono::milliseconds limit,
    const std::atomic<bool>* cancel) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (true) {
    tls_.err_clear_error();
    const int count =
        tls_.read(ssl_, buffer.data(), PieceLength(buffer.size()));
    if (count > 0) {
      return std::optional<size_t>(static_cast<size_t>(count));
    }
    const int error = tls_.get_error(ssl_, count);
    if (error == SSL_ERROR_ZERO_RETURN) {
      return std::optional<size_t>(0);
    }
    if (error != SSL_ERROR_WANT_READ) {
      return Error("TLS failure: " + TlsErrorReason(tls_, "cannot decrypt"));
    }
    // What TLS 1.3 answers to a server's key update, should it ask.
    if (Error failed = Flush(limit, cancel); !failed.ok()) {
      return failed;
    }
    // Once the time is up, what has already arrived is still taken: a
    // limit of 0 asks whether anything is waiting.
    const auto left = std::max(
        std::chrono::milliseconds(0),
        std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
    auto got = Fill(left, cancel);
    if (!got.ok() || !got.value().has_value() || *got.value() == 0) {
      return got;
    }
  }
}

}  // namespace cirrun::http
