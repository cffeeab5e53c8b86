// The cpp-httplib binding: requests in as the verifier sees them (target and
// headers as received), replies out, with the scripted delays.
#include "emulator/server/http_server.h"

#include <httplib.h>
#include <strings.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "emulator/server/connection_server.h"
#include "emulator/server/connection_threads.h"
#include "emulator/server/request_body.h"
#include "mlog/log.h"

namespace cirrun::emulator {
namespace {

// Clients of a test run are few; the bound only keeps a flood of
// connections from exhausting the process's threads. It is well above a few
// hundred slow senders, each of which holds its thread no longer than the
// idle timeout and the head deadline, so those do not keep others waiting.
constexpr size_t kMaxConnections = 1024;

// cpp-httplib adds the peer's and its own address as pseudo-headers; they
// were not sent by the client.
bool IsPseudoHeader(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" ||
         name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

api::ReceivedRequest ToReceived(const httplib::Request& request,
                                std::string body) {
  api::ReceivedRequest received;
  received.method = request.method;
  const size_t question = request.target.find('?');
  received.path = request.target.substr(0, question);
  if (question != std::string::npos) {
    received.query = request.target.substr(question + 1);
  }
  for (const auto& [name, value] : request.headers) {
    if (!IsPseudoHeader(name)) {
      received.headers.emplace_back(name, value);
    }
  }
  received.body = std::move(body);
  return received;
}

// Replies for what cpp-httplib refuses before a handler runs (an oversized
// body, a method without a handler, a malformed request line), in the same
// JSON envelope as every other refusal.
Reply LibraryRefusal(const httplib::Request& request, int status) {
  if (status == 413) {
    return FailureReply(400,
                        "request body exceeds " +
                            std::to_string(kMaxRequestBodyBytes) + " bytes",
                        "");
  }
  return FailureReply(
      status, "cannot serve " + request.method + " " + request.target, "");
}

bool IsChunked(const httplib::Request& request) {
  return ::strcasecmp(request.get_header_value("Transfer-Encoding").c_str(),
                      "chunked") == 0;
}

}  // namespace

HttpServer::HttpServer(Emulator& emulator, RequestRecorder* recorder,
                       std::chrono::milliseconds head_deadline,
                       std::chrono::milliseconds idle_timeout,
                       std::chrono::milliseconds keep_alive_timeout)
    : server_(std::make_unique<ConnectionServer>(head_deadline,
                                                 keep_alive_timeout)),
      emulator_(emulator),
      recorder_(recorder) {
  server_->set_payload_max_length(kMaxRequestBodyBytes);
  server_->set_read_timeout(idle_timeout);
  // The library's own count would end a poller's connection every few
  // requests.
  server_->set_keep_alive_max_count(kKeepAliveRequests);
  server_->new_task_queue = [] {
    return new ConnectionThreads(kMaxConnections);
  };
  auto handle = [this](const httplib::Request& request, std::string body,
                       httplib::Response& response) {
    const api::ReceivedRequest received = ToReceived(request, std::move(body));
    if (recorder_ != nullptr) {
      if (Error error = recorder_->Append(received); !error.ok()) {
        mlog::Errorf("{}", error.message());
      }
    }
    const Reply reply = emulator_.Handle(received);
    if (reply.delay.count() > 0) {
      std::unique_lock lock(mutex_);
      stop_requested_.wait_for(lock, reply.delay, [this] { return stopping_; });
    }
    if (reply.drop_connection) {
      ConnectionServer::DropConnection();
      return;
    }
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
      response.set_header(name, value);
    }
    response.set_content(reply.body, reply.content_type.c_str());
  };
  server_->Get(".*", [handle](const httplib::Request& request,
                              httplib::Response& response) {
    handle(request, request.body, response);
  });
  server_->Post(".*", [handle](const httplib::Request& request,
                               httplib::Response& response,
                               const httplib::ContentReader& read_content) {
    if (std::optional<std::string> body = ReadRequestBody(
            request, response, read_content, kMaxRequestBodyBytes)) {
      handle(request, std::move(body).value(), response);
    }
  });
  // Methods the emulator does not serve: the library would read their
  // bodies whole before refusing them, so they are counted as they arrive.
  auto refuse = [](const httplib::Request& request, httplib::Response& response,
                   const httplib::ContentReader& read_content) {
    if (ReadRequestBody(request, response, read_content, kMaxRequestBodyBytes)
            .has_value()) {
      response.status = 404;
    }
  };
  server_->Put(".*", refuse);
  server_->Patch(".*", refuse);
  server_->Delete(".*", refuse);
  // Nor PRI, whose body the library reads without a handler to count it:
  // a chunked one is refused before it is read.
  server_->set_pre_routing_handler(
      [](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "PRI" || !IsChunked(request)) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        response.status = 400;
        ConnectionServer::EndConnectionAfterReply(request, response);
        return httplib::Server::HandlerResponse::Handled;
      });
  server_->set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        const Reply reply = LibraryRefusal(request, response.status);
        response.status = reply.status;
        response.set_content(reply.body, reply.content_type.c_str());
        return httplib::Server::HandlerResponse::Handled;
      }));
}

HttpServer::~HttpServer() = default;

// A burst of test clients (or a flood) waits in the kernel's queue for its
// turn instead of being dropped.
Result<int> HttpServer::Bind(int port) {
  return server_->ListenOnLoopback(port, static_cast<int>(kMaxConnections));
}

void HttpServer::Run() {
  server_->listen_after_bind();
  finished_ = true;
}

// cpp-httplib ignores a stop that comes before its accept loop has started,
// so the stop is repeated until the loop is seen to end. That loop ends
// only once every connection has, so open ones are ended first rather than
// left to idle out.
void HttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_requested_.notify_all();
  server_->EndConnections();
  while (!finished_) {
    server_->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace cirrun::emulator
