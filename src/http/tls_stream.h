// TLS over a TcpStream, the records passing through memory so that every
// wait is the socket's own, with its limits and cancel flag.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "http/byte_stream.h"
#include "http/tcp_stream.h"
#include "http/tls_library.h"

namespace cirrun::http {

/// A TLS connection whose peer has been verified. Errors are reasons
/// without the request.
class TlsStream : public ByteStream {
 public:
  /// Handshakes with `host` over `tcp` under `context`, which verifies the
  /// chain: `host` names the server by an IP address or a DNS name (sent as
  /// SNI) that its certificate must carry. Fails with IdleReason() when the
  /// server sends nothing for the idle limit of `limits`, HandshakeReason()
  /// when the handshake is not complete within its handshake limit, with
  /// "TLS certificate refused: <why>" or "TLS handshake failed: <why>".
  /// Failures of the connection
  /// (a stall, a reset, the server closing) are SendFailure::kNotSent; a
  /// refusal or a protocol error is kNone.
  static Result<std::unique_ptr<TlsStream>> Handshake(
      const TlsLibrary& tls, SSL_CTX* context, TcpStream tcp,
      const std::string& host, const TransportLimits& limits,
      const std::atomic<bool>* cancel);

  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;
  ~TlsStream() override;

  Error WriteAll(std::string_view data, std::chrono::milliseconds idle,
                 const std::atomic<bool>* cancel) override;
  /// A server that closes the connection without TLS's closing message
  /// ends the stream too: the reply's framing tells whether it was whole.
  Result<std::optional<size_t>> ReadSome(
      std::span<char> buffer, std::chrono::milliseconds limit,
      const std::atomic<bool>* cancel) override;

 private:
  TlsStream(const TlsLibrary& tls, TcpStream tcp, SSL* ssl);

  // Sends the records TLS has written.
  Error Flush(std::chrono::milliseconds idle, const std::atomic<bool>* cancel);
  // Hands TLS what arrives within `limit`: ReadSome's answer of the socket.
  Result<std::optional<size_t>> Fill(std::chrono::milliseconds limit,
                                     const std::atomic<bool>* cancel);
  // Why the handshake that `result` ended failed.
  std::string HandshakeFailure(int result) const;

  const TlsLibrary& tls_;
  TcpStream tcp_;
  SSL* ssl_;
  BIO* incoming_ = nullptr;
  BIO* outgoing_ = nullptr;
  std::vector<char> records_;
};

}  // namespace cirrun::http
