// Framing HTTP replies from bytes.
#include "http/http_reply_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/error_text.h"

namespace cirrun::http {
namespace {

using cirrun::testing::ErrorText;

struct Case {
  const char* name;
  std::string bytes;  // everything the server sent before closing
  long status;        // 0: the reply fails
  // The expected body when `status` is set, otherwise the exact error text.
  std::string body_or_error;
};

// The longest line accepted, not counting its line end: "X: " and 102397 letters make 102400 bytes
// and pass, one letter more fails.
constexpr size_t kLongestLine = 100 * 1024;
// The limit for a whole head, counted from the status line through the empty line with all line
// ends. A trailer section has the same limit.
constexpr size_t kLargestSection = 300 * 1024;

// Header lines of `size` bytes in all, none longer than the longest line.
std::string HeaderLines(size_t size) {
  // The smallest line that can be made, so `size` must be 0 or at least 5; below that the
  // subtraction further down would wrap around.
  constexpr size_t kFrame = 5;  // "X: " and CR LF
  std::string lines;
  while (lines.size() < size) {
    size_t left = size - lines.size();
    // The 2 is for CR LF, which the line limit does not count but the section size does.
    size_t line = std::min(left, kLongestLine + 2);
    // A remainder of 1 to 4 bytes could not hold another line, so this line gives up 5 bytes to
    // the next. For a size of 102405 the first line would take 102402 and leave 3; it takes 102397
    // instead and leaves 8, which becomes "X: aaa" and CR LF.
    if (left - line != 0 && left - line < kFrame) {
      line -= kFrame;
    }
    lines += "X: " + std::string(line - kFrame, 'a') + "\r\n";
  }
  return lines;
}

// A reply "ok" whose head, status line to empty line, is `size` bytes.
std::string ReplyWithHeadOf(size_t size) {
  const std::string status = "HTTP/1.1 200 OK\r\n";
  const std::string length = "Content-Length: 2\r\n";
  // The 2 taken off is the empty line that ends the head. For 307200 bytes, 17 go to the status
  // line and 19 to the length, which leaves 307162 for the filler lines.
  return status + length +
         HeaderLines(size - status.size() - length.size() - 2) + "\r\nok";
}

// Every case is read whole and again one byte at a time, so that no reply
// depends on where the network splits it.
TEST(HttpReplyParserTest, FramesRepliesHoweverTheBytesArrive) {
  // Some cases sit right at a boundary. A length of 2^63 - 1 is still read as a number and fails
  // for its size, while 2^63 is already a bad length. The trailers are 307199 bytes of lines plus
  // 2 for the empty line, one over the limit. The interim head and the final head together exceed
  // 300 KiB but pass, because each is counted from zero.
  const Case cases[] = {
      {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
       200, "hello"},
      {"bytes beyond the length are not body",
       "HTTP/1.1 200 OK\r\nContent-length: 3\r\n\r\nhello", 200, "hel"},
      {"length cut short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello",
       0, "connection closed before the reply ended"},
      {"agreeing repeated lengths",
       "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\nContent-Length: 2\r\n\r\nok",
       200, "ok"},
      {"disagreeing lengths",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok", 0,
       "malformed reply: bad Content-Length"},
      {"signed length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", 0,
       "malformed reply: bad Content-Length"},
      {"length below 2^63",
       "HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775807\r\n\r\n", 0,
       "reply body larger than 64 MiB"},
      {"length of 2^63",
       "HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\n", 0,
       "malformed reply: bad Content-Length"},
      {"chunked with extensions and trailers",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
       "5;name=value\r\nhello\r\n6 ; a=\"b;c\"\r\n world\r\nA\r\n0123456789"
       "\r\n0;last\r\nX-Trailer: t\r\n\r\nignored",
       200, "hello world0123456789"},
      {"chunked wins over a length",
       "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nTransfer-Encoding: chunked"
       "\r\n\r\n2\r\nok\r\n0\r\n\r\n",
       200, "ok"},
      {"chunk longer than its size",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokay\r\n", 0,
       "malformed reply: chunk longer than its size"},
      {"chunk size not hex",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 0,
       "malformed reply: bad chunk size"},
      {"chunked cut short",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", 0,
       "connection closed before the reply ended"},
      {"close delimited, bare line feeds",
       "HTTP/1.0 500 Internal Server Error\n\n{\"Code\":1}", 500,
       "{\"Code\":1}"},
      {"other coding: until close",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nraw", 200, "raw"},
      {"interim replies skipped",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: x\r\n"
       "\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
       201, "ok"},
      {"no reason phrase", "HTTP/1.1 204\r\n\r\n", 204, ""},
      {"folded header line",
       "HTTP/1.1 200 OK\r\nX-A: a\r\n  b\r\nContent-Length: 1\r\n\r\nx", 200,
       "x"},
      {"protocol switch", "HTTP/1.1 101 Switching Protocols\r\n\r\n", 0,
       "malformed reply: unexpected protocol switch"},
      {"not http", "SSH-2.0-OpenSSH\r\n\r\n", 0,
       "malformed reply: bad status line"},
      {"status of two digits", "HTTP/1.1 20 OK\r\n\r\n", 0,
       "malformed reply: bad status line"},
      {"header without colon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", 0,
       "malformed reply: bad header line"},
      {"line of 100 KiB",
       "HTTP/1.1 200 OK\r\nX: " + std::string(kLongestLine - 3, 'a') +
           "\r\nContent-Length: 2\r\n\r\nok",
       200, "ok"},
      {"line of 100 KiB and one byte",
       "HTTP/1.1 200 OK\r\nX: " + std::string(kLongestLine - 2, 'a') +
           "\r\nContent-Length: 2\r\n\r\nok",
       0, "malformed reply: line too long"},
      {"line without end",
       "HTTP/1.1 200 OK\r\n" + std::string(kLongestLine + 10, 'a'), 0,
       "malformed reply: line too long"},
      {"head of 300 KiB", ReplyWithHeadOf(kLargestSection), 200, "ok"},
      {"head of 300 KiB and one byte", ReplyWithHeadOf(kLargestSection + 1), 0,
       "malformed reply: header section too long"},
      {"interim heads counted apart",
       "HTTP/1.1 100 Continue\r\n" + HeaderLines(kLargestSection / 2) + "\r\n" +
           ReplyWithHeadOf(kLargestSection),
       200, "ok"},
      {"trailers of 300 KiB and one byte",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n"
       "0\r\n" +
           HeaderLines(kLargestSection - 1) + "\r\n",
       0, "malformed reply: header section too long"},
      {"nothing at all", "", 0, "empty reply from server"},
      {"head cut short", "HTTP/1.1 200 OK\r\nContent-Le", 0,
       "connection closed before the reply ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reply in one piece gives the reference result; the loop below must reach the same one.
    auto whole = ParseHttpReply(c.bytes);
    HttpReplyParser parser;
    Error error;
    // Stops once the reply is complete, so bytes after its end, as in the chunked case with
    // trailers, are not fed to the parser.
    for (size_t i = 0; i < c.bytes.size() && error.ok() && !parser.done();
         ++i) {
      error = parser.Feed(std::string_view(c.bytes).substr(i, 1));
    }
    // Finish() stands for the server closing the connection. A body without a length or chunks is
    // completed by it, while a reply cut short gets its error here; for empty input the loop does
    // not run at all and this is the only call.
    if (error.ok() && !parser.done()) {
      error = parser.Finish();
    }
    if (c.status == 0) {
      // Both ways of reading must fail with the same words, so an error may not depend on how much
      // had arrived.
      EXPECT_EQ(ErrorText(whole), c.body_or_error);
      EXPECT_EQ(ErrorText(error), c.body_or_error);
      continue;
    }
    ASSERT_OK(whole);
    EXPECT_EQ(whole.value().status, c.status);
    EXPECT_EQ(whole.value().body, c.body_or_error);
    ASSERT_OK(error);
    // The reply is taken only once the parser is known to have ended without an error.
    HttpReply split = parser.TakeReply();
    EXPECT_EQ(split.status, c.status);
    EXPECT_EQ(split.body, c.body_or_error);
  }
}

// The limit is tried for each framing: a declared length, reading until close, and chunks. A body
// of exactly the limit must still pass.
TEST(HttpReplyParserTest, BodyOfMoreThan64MiBFailsHoweverFramed) {
  const std::string limit = std::to_string(kMaxReplyBody);
  const std::string over = std::to_string(kMaxReplyBody + 1);
  std::string body(kMaxReplyBody, 'x');
  auto at_limit = ParseHttpReply("HTTP/1.1 200 OK\r\nContent-Length: " + limit +
                                 "\r\n\r\n" + body);
  ASSERT_OK(at_limit);
  EXPECT_EQ(at_limit.value().body.size(), kMaxReplyBody);

  // From here on the body is one byte over the limit.
  body += 'x';
  char size_hex[32];
  // Chunk sizes are written in hexadecimal; 67108865 bytes give 4000001.
  snprintf(size_hex, sizeof size_hex, "%zx", body.size());
  // The first and third replies announce too much and send none of it, so the announcement alone
  // must be refused. The last sends a chunk of 4000000 hex, exactly 64 MiB, and then one of a
  // single byte, which shows that the limit holds for the sum of the chunks.
  const std::string replies[] = {
      "HTTP/1.1 200 OK\r\nContent-Length: " + over + "\r\n\r\n",
      "HTTP/1.1 200 OK\r\n\r\n" + body,
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
          std::string(size_hex) + "\r\n",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4000000\r\n" +
          body.substr(1) + "\r\n1\r\nx\r\n0\r\n\r\n",
  };
  for (const std::string& reply : replies) {
    // Cut to 60 characters, as the trace would otherwise print up to 64 MiB on a failure.
    SCOPED_TRACE(reply.substr(0, 60));
    auto parsed = ParseHttpReply(reply);
    EXPECT_EQ(ErrorText(parsed), "reply body larger than 64 MiB");
  }
}

}  // namespace
}  // namespace cirrun::http
