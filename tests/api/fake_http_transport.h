// An HTTP transport that keeps every request and answers with canned replies.
#pragma once

#include <atomic>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/http_transport.h"
#include "common/error.h"

namespace cirrun::api::testing {

class FakeHttpTransport : public HttpTransport {
 public:
  /// Queues a reply; without one queued, requests get 200 {"Code":0}.
  void Reply(long status, std::string body) {
    replies_.push_back(HttpReply{status, std::move(body)});
  }
  /// Queues a transport failure.
  void Fail(std::string message) {
    replies_.push_back(Error(std::move(message)));
  }

  Result<HttpReply> Send(const HttpRequest& request,
                         const std::atomic<bool>*) override {
    requests.push_back(request);
    if (replies_.empty()) {
      return HttpReply{200, R"({"Code":0})"};
    }
    Result<HttpReply> reply = replies_.front();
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

  std::vector<HttpRequest> requests;

 private:
  std::deque<Result<HttpReply>> replies_;
};

}  // namespace cirrun::api::testing
