// Reading an HTTP/1.1 reply from the bytes a server sends, as they arrive.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::http {

/// The reply to one GET or POST. Interim (1xx) replies are skipped; the body
/// is framed by chunked transfer coding, by Content-Length, or by the end of
/// the connection. A line may hold 100 KiB, a head (status line and
/// headers) or trailer section 300 KiB. Errors are reasons without the
/// request, such as "malformed reply: bad status line".
class HttpReplyParser {
 public:
  /// Takes the next bytes received. Bytes after the end of the reply are
  /// ignored.
  Error Feed(std::string_view data);
  /// The connection ended: completes a reply framed by the end of the
  /// connection, and fails when the reply is cut short.
  Error Finish();
  /// Whether the whole reply has been read.
  bool done() const { return state_ == State::kDone; }
  /// Whether the status line and headers of the final (not interim) reply
  /// have been read.
  bool head_done() const {
    return state_ != State::kStatusLine && state_ != State::kHeaders;
  }
  /// Whether, once done(), the connection may carry another request: the
  /// reply is HTTP/1.1, has no "Connection: close", is framed by its length
  /// or chunks (not by the end of the connection), came whole before any
  /// close, and no byte followed it.
  bool keeps_connection() const { return done() && !closes_; }
  /// The reply read; only once done().
  HttpReply TakeReply() { return std::move(reply_); }

 private:
  enum class State {
    kStatusLine,
    kHeaders,
    kLengthBody,
    kChunkSize,
    kChunkData,
    kChunkDataEnd,
    kTrailers,
    kBodyUntilClose,
    kDone,
  };

  bool TakeLine(std::string_view& data, Error& error);
  Error OnStatusLine(std::string_view line);
  Error OnHeader(std::string_view line);
  Error OnHeadersEnd();
  Error OnChunkSize(std::string_view line);
  Error AppendBody(std::string_view data);

  State state_ = State::kStatusLine;
  std::string line_;         // the part of a line received so far
  size_t section_size_ = 0;  // of the head or trailers read so far
  bool received_ = false;
  bool closes_ = false;
  HttpReply reply_;
  bool transfer_coded_ = false;
  bool chunked_ = false;
  bool has_length_ = false;
  unsigned long long length_ = 0;  // of the body, or of the current chunk
};

/// Reads one whole reply from everything a server sent before it closed
/// the connection.
Result<HttpReply> ParseHttpReply(std::string_view bytes);

}  // namespace cirrun::http
