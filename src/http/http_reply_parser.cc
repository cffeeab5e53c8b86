// Reading an HTTP/1.1 reply from the bytes a server sends, as they arrive.
#include "http/http_reply_parser.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/ascii.h"
#include "common/ascii_case.h"
#include "common/huge_pages.h"
#include "common/parse_int.h"

namespace cirrun::http {

namespace {

// No line of a reply's head or chunk framing, and no head, is longer in
// practice (large cookies and tokens included); a longer one is a fault,
// not a reason to keep reading into memory or for ever.
constexpr size_t kMaxLine = 100 * 1024;
constexpr size_t kMaxSection = 300 * 1024;

Error Malformed(std::string_view what) {
  return Error(fmt::format("malformed reply: {}", what));
}

Error TooLarge() { return Error(std::string(kReplyTooLarge)); }

std::string_view Trim(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    return {};
  }
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

// The last coding of a Transfer-Encoding list.
// Whether a comma-separated header value holds `token`, in any case.
bool HasToken(std::string_view value, std::string_view token) {
  while (true) {
    const size_t comma = value.find(',');
    if (EqualsIgnoreCase(Trim(value.substr(0, comma)), token)) {
      return true;
    }
    if (comma == std::string_view::npos) {
      return false;
    }
    value.remove_prefix(comma + 1);
  }
}

std::string_view LastCoding(std::string_view value) {
  size_t comma = value.rfind(',');
  return Trim(comma == std::string_view::npos ? value
                                              : value.substr(comma + 1));
}

}  // namespace

// Moves the bytes of `data` up to the next line feed into line_; true when
// the line is complete (its CR LF or LF removed).
bool HttpReplyParser::TakeLine(std::string_view& data, Error& error) {
  size_t end = data.find('\n');
  size_t take = end == std::string_view::npos ? data.size() : end;
  // One more byte than the limit leaves room for the line's CR.
  if (line_.size() + take > kMaxLine + 1) {
    error = Malformed("line too long");
    return false;
  }
  const bool in_section = state_ == State::kStatusLine ||
                          state_ == State::kHeaders ||
                          state_ == State::kTrailers;
  if (in_section) {
    section_size_ += take + (end == std::string_view::npos ? 0 : 1);
    if (section_size_ > kMaxSection) {
      error = Malformed("header section too long");
      return false;
    }
  }
  line_.append(data.substr(0, take));
  if (end == std::string_view::npos) {
    data = {};
    return false;
  }
  data.remove_prefix(end + 1);
  if (line_.ends_with('\r')) {
    line_.pop_back();
  }
  if (line_.size() > kMaxLine) {
    error = Malformed("line too long");
    return false;
  }
  return true;
}

Error HttpReplyParser::OnStatusLine(std::string_view line) {
  // HTTP/1.x SP 3DIGIT [SP reason]
  if (line.size() < 12 || !line.starts_with("HTTP/1.") ||
      !IsAsciiDigit(line[7]) || line[8] != ' ' ||
      (line.size() > 12 && line[12] != ' ')) {
    return Malformed("bad status line");
  }
  const std::optional<uint64_t> status = ParseDigits(line.substr(9, 3));
  if (!status || *status < 100) {
    return Malformed("bad status line");
  }
  reply_.status = static_cast<long>(*status);
  // An HTTP/1.0 server closes after each reply unless told otherwise, and
  // the client never tells it.
  closes_ = line[7] == '0';
  if (reply_.status == 101) {
    return Malformed("unexpected protocol switch");
  }
  transfer_coded_ = false;
  chunked_ = false;
  has_length_ = false;
  reply_.retry_after.clear();  // an interim reply's is not the final one's
  state_ = State::kHeaders;
  return {};
}

Error HttpReplyParser::OnHeader(std::string_view line) {
  if (line.front() == ' ' || line.front() == '\t') {
    return {};  // a folded continuation: of no header read here
  }
  size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) {
    return Malformed("bad header line");
  }
  std::string_view name = line.substr(0, colon);
  if (std::any_of(name.begin(), name.end(),
                  [](unsigned char c) { return c <= ' ' || c >= 0x7F; })) {
    return Malformed("bad header line");
  }
  std::string_view value = Trim(line.substr(colon + 1));
  if (EqualsIgnoreCase(name, "Transfer-Encoding")) {
    transfer_coded_ = true;
    chunked_ = EqualsIgnoreCase(LastCoding(value), "chunked");
  } else if (EqualsIgnoreCase(name, "Connection")) {
    closes_ = closes_ || HasToken(value, "close");
  } else if (EqualsIgnoreCase(name, "Retry-After")) {
    if (reply_.retry_after.empty()) {
      reply_.retry_after = value;
    }
  } else if (EqualsIgnoreCase(name, "Content-Length")) {
    // Repeated lengths, in one header or several, must agree.
    while (true) {
      size_t comma = value.find(',');
      // Digits only, below 2^63.
      const std::optional<uint64_t> length =
          ParseDigits(Trim(value.substr(0, comma)));
      if (!length || *length > uint64_t{INT64_MAX} ||
          (has_length_ && *length != length_)) {
        return Malformed("bad Content-Length");
      }
      has_length_ = true;
      length_ = *length;
      if (comma == std::string_view::npos) {
        break;
      }
      value.remove_prefix(comma + 1);
    }
  }
  return {};
}

Error HttpReplyParser::OnHeadersEnd() {
  section_size_ = 0;
  if (reply_.status < 200) {
    state_ = State::kStatusLine;  // an interim reply; the real one follows
    return {};
  }
  if (reply_.status == 204 || reply_.status == 304) {
    state_ = State::kDone;
  } else if (transfer_coded_) {
    // A coding other than chunked last leaves the end of the connection
    // as the only frame.
    state_ = chunked_ ? State::kChunkSize : State::kBodyUntilClose;
  } else if (has_length_) {
    if (length_ > kMaxReplyBody) {
      return TooLarge();
    }
    // Held once at its full size; a long body is written into large pages.
    reply_.body.reserve(static_cast<size_t>(length_));
    PreferLargePages(reply_.body.data(), reply_.body.capacity());
    state_ = length_ == 0 ? State::kDone : State::kLengthBody;
  } else {
    state_ = State::kBodyUntilClose;
  }
  closes_ = closes_ || state_ == State::kBodyUntilClose;
  return {};
}

Error HttpReplyParser::OnChunkSize(std::string_view line) {
  // chunk-size [ BWS ; chunk-ext ]
  unsigned long long size = 0;
  size_t i = 0;
  for (; i < line.size() && HexDigitValue(line[i]) >= 0; ++i) {
    if (size > (~0ULL >> 5)) {
      return Malformed("bad chunk size");
    }
    size = size * 16 + static_cast<unsigned>(HexDigitValue(line[i]));
  }
  std::string_view rest = Trim(line.substr(i));
  if (i == 0 || (!rest.empty() && rest.front() != ';')) {
    return Malformed("bad chunk size");
  }
  if (size > kMaxReplyBody - reply_.body.size()) {
    return TooLarge();
  }
  length_ = size;
  state_ = size == 0 ? State::kTrailers : State::kChunkData;
  return {};
}

Error HttpReplyParser::AppendBody(std::string_view data) {
  if (data.size() > kMaxReplyBody - reply_.body.size()) {
    return TooLarge();
  }
  reply_.body.append(data);
  return {};
}

Error HttpReplyParser::Feed(std::string_view data) {
  received_ = received_ || !data.empty();
  while (!data.empty() && state_ != State::kDone) {
    Error error;
    switch (state_) {
      case State::kStatusLine:
      case State::kHeaders:
      case State::kChunkSize:
      case State::kChunkDataEnd:
      case State::kTrailers: {
        if (!TakeLine(data, error)) {
          if (!error.ok()) {
            return error;
          }
          continue;
        }
        std::string line = std::move(line_);
        line_.clear();
        if (state_ == State::kStatusLine) {
          error = OnStatusLine(line);
        } else if (state_ == State::kHeaders) {
          error = line.empty() ? OnHeadersEnd() : OnHeader(line);
        } else if (state_ == State::kChunkSize) {
          error = OnChunkSize(line);
        } else if (state_ == State::kChunkDataEnd) {
          if (!line.empty()) {
            return Malformed("chunk longer than its size");
          }
          state_ = State::kChunkSize;
        } else if (line.empty()) {
          state_ = State::kDone;  // trailers end; they are not used
        }
        break;
      }
      case State::kLengthBody:
      case State::kChunkData: {
        size_t take = static_cast<size_t>(
            std::min<unsigned long long>(length_, data.size()));
        error = AppendBody(data.substr(0, take));
        data.remove_prefix(take);
        length_ -= take;
        if (length_ == 0) {
          state_ = state_ == State::kLengthBody ? State::kDone
                                                : State::kChunkDataEnd;
        }
        break;
      }
      case State::kBodyUntilClose:
        error = AppendBody(data);
        data = {};
        break;
      case State::kDone:
        break;
    }
    if (!error.ok()) {
      return error;
    }
  }
  // Bytes past the reply answer no request: the connection is out of step.
  closes_ = closes_ || !data.empty();
  return {};
}

Error HttpReplyParser::Finish() {
  closes_ = true;
  if (state_ == State::kBodyUntilClose) {
    state_ = State::kDone;
  }
  if (state_ == State::kDone) {
    return {};
  }
  if (!received_) {
    return Error("empty reply from server");
  }
  return Error("connection closed before the reply ended");
}

Result<HttpReply> ParseHttpReply(std::string_view bytes) {
  HttpReplyParser parser;
  if (Error error = parser.Feed(bytes); !error.ok()) {
    return error;
  }
  if (!parser.done()) {
    if (Error error = parser.Finish(); !error.ok()) {
      return error;
    }
  }
  return parser.TakeReply();
}

}  // namespace cirrun::http
