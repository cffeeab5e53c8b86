// A stand-in for the driver-log endpoint: records the page queries that
// arrive and answers each from a function the test supplies.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/error.h"
#include "http/http_transport.h"

namespace cirrun::engines::spark {

/// The page parameters of one GetSparkLog request.
struct PageQuery {
  std::string pod;
  int64_t page = -1;
  int64_t size = -1;
  int64_t from = -1;

  bool operator==(const PageQuery&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const PageQuery& q) {
    return out << "{" << q.pod << " page=" << q.page << " size=" << q.size
               << " from=" << q.from << "}";
  }
};

/// The head of a page reply.
inline std::string MetaJson(int64_t count, int64_t total, int64_t position) {
  return "{\"count\":" + std::to_string(count) +
         ",\"total\":" + std::to_string(total) +
         ",\"position\":" + std::to_string(position) + "}";
}

/// A whole page reply: the head, a line break as separator, the lines.
inline std::string PageReply(int64_t count, int64_t total, int64_t position,
                             std::string_view text = "") {
  return MetaJson(count, total, position) + "\n" + std::string(text);
}

/// Lines `first` to `first + count - 1` of a log whose line i reads "line i".
inline std::string LogLines(int64_t first, int64_t count) {
  std::string text;
  for (int64_t i = first; i < first + count; ++i) {
    if (i > first) {
      text += '\n';
    }
    text += "line " + std::to_string(i);
  }
  return text;
}

/// The reply of a service that holds a log of `total` lines.
inline std::string PageOfLog(int64_t total, const PageQuery& query) {
  const int64_t position = query.page * query.size + query.from;
  const int64_t count =
      std::clamp<int64_t>(total - position, 0, query.size - query.from);
  return PageReply(count, total, position, LogLines(position, count));
}

/// Waits, a bounded time, for the request to be cancelled; the stand-in for
/// a service that never answers.
inline Result<http::HttpReply> HangUntilCancelled(
    const std::atomic<bool>* cancel) {
  for (int i = 0; i < 5000 && !(cancel != nullptr && cancel->load()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (cancel == nullptr || !cancel->load()) {
    ADD_FAILURE() << "the hanging request was never cancelled";
  }
  return Error("request cancelled");
}

class FakeLogService : public http::HttpTransport {
 public:
  /// Answers query number `index` (0 for the first request).
  using ReplyFunction = std::function<Result<http::HttpReply>(
      const PageQuery& query, size_t index, const std::atomic<bool>* cancel)>;

  /// Every query that arrived, in order.
  std::vector<PageQuery> queries;
  ReplyFunction reply;

  /// Answers from a log of `total` lines.
  void ServeLog(int64_t total) {
    reply = [total](const PageQuery& query, size_t,
                    const std::atomic<bool>*) -> Result<http::HttpReply> {
      return http::HttpReply{200, PageOfLog(total, query)};
    };
  }

  /// Answers request i with texts[i]; a request past the end fails the test.
  void Script(std::vector<std::string> texts) {
    reply = [texts = std::move(texts)](
                const PageQuery&, size_t index,
                const std::atomic<bool>*) -> Result<http::HttpReply> {
      if (index >= texts.size()) {
        ADD_FAILURE() << "unexpected request " << index;
        return Error("no reply scripted");
      }
      return http::HttpReply{200, texts[index]};
    };
  }

  Result<http::HttpReply> Send(const http::HttpRequest& request,
                               const std::atomic<bool>* cancel) override {
    queries.push_back(ParseQuery(request.url));
    return reply(queries.back(), queries.size() - 1, cancel);
  }

 private:
  static PageQuery ParseQuery(std::string_view url) {
    PageQuery query;
    const size_t question = url.find('?');
    std::string_view rest =
        question == std::string_view::npos ? "" : url.substr(question + 1);
    while (!rest.empty()) {
      const size_t amp = rest.find('&');
      const std::string_view pair = rest.substr(0, amp);
      rest = amp == std::string_view::npos ? "" : rest.substr(amp + 1);
      const size_t eq = pair.find('=');
      const std::string_view name = pair.substr(0, eq);
      const std::string value(
          eq == std::string_view::npos ? "" : pair.substr(eq + 1));
      if (name == "pod") {
        query.pod = value;
      } else if (name == "page") {
        query.page = std::stoll(value);
      } else if (name == "size") {
        query.size = std::stoll(value);
      } else if (name == "from") {
        query.from = std::stoll(value);
      }
    }
    return query;
  }
};

}  // namespace cirrun::engines::spark
