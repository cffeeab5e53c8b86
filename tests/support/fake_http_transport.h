// An HTTP transport that keeps every request and answers with canned replies.
#pragma once

#include <atomic>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::api::testing {

class FakeHttpTransport : public http::HttpTransport {
 public:
  /// Queues a reply; without one queued, requests get 200 {"Code":0}.
  void Reply(long status, std::string body, std::string retry_after = "") {
    replies_.push_back(
        http::HttpReply{status, std::move(body), std::move(retry_after)});
  }
  /// Queues a transport failure that got as far as `failure`.
  void Fail(std::string message, SendFailure failure = SendFailure::kNone) {
    replies_.push_back(Error::InTransport(std::move(message), failure));
  }

  Result<http::HttpReply> Send(const http::HttpRequest& request,
                               const std::atomic<bool>*) override {
    requests.push_back(request);
    if (replies_.empty()) {
      return http::HttpReply{200, R"({"Code":0})"};
    }
    Result<http::HttpReply> reply = replies_.front();
    replies_.pop_front();
    return reply;
  }

  /// The value of header `name` (exact spelling) on request `index`.
  std::optional<std::string> HeaderOf(size_t index,
                                      std::string_view name) const {
    for (const auto& [key, value] : requests.at(index).headers) {
      if (key == name) {
        return value;
      }
    }
    return std::nullopt;
  }

  std::vector<http::HttpRequest> requests;

 private:
  std::deque<Result<http::HttpReply>> replies_;
};

}  // namespace cirrun::api::testing
