// A record of every request the emulator receives, for tests to read back.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "api/sigv4.h"
#include "common/error.h"
#include "common/record.h"

namespace cirrun::emulator {

struct RecordedHeader {
  std::string Name;
  std::string Value;

  static constexpr auto Fields() {
    return std::make_tuple(
        KeyedField("Name", "name", &RecordedHeader::Name),
        KeyedField("Value", "value", &RecordedHeader::Value));
  }
};

/// One line of the record file:
/// {"method":"POST","target":"/","headers":[{"name":..,"value":..},..],
///  "body":"..."}. Header names are as received, in order of name (case
/// ignored). The body is a JSON string; the client only sends UTF-8.
struct RecordedRequest {
  std::string Method;
  std::string Target;
  Slice<RecordedHeader> Headers;
  std::string Body;

  static constexpr auto Fields() {
    using S = RecordedRequest;
    return std::make_tuple(KeyedField("Method", "method", &S::Method),
                           KeyedField("Target", "target", &S::Target),
                           KeyedField("Headers", "headers", &S::Headers),
                           KeyedField("Body", "body", &S::Body));
  }
};

/// Appends one JSON line per request to a file, written whole and at once so
/// a reader never sees half a request. The file is readable by its owner
/// only: bodies hold the credentials the client sends.
class RequestRecorder {
 public:
  /// Opens `path` for appending, creating it when missing.
  static Result<std::unique_ptr<RequestRecorder>> Open(const std::string& path);
  ~RequestRecorder();
  RequestRecorder(const RequestRecorder&) = delete;
  RequestRecorder& operator=(const RequestRecorder&) = delete;

  /// Appends `request`; its target is the path, and "?" and the query when
  /// there is one. Safe to call from several threads.
  Error Append(const api::ReceivedRequest& request);

 private:
  RequestRecorder(int fd, std::string path);

  std::mutex mutex_;
  int fd_;
  std::string path_;
};

}  // namespace cirrun::emulator
