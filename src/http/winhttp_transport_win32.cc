// WinHTTP requests: synchronous calls, abandoned by closing the request
// handle from a watcher thread when the cancel flag is raised.
#include <windows.h>

#include "http/winhttp_transport.h"
// windows.h first: winhttp.h needs its types.
#include <fmt/format.h>
#include <winhttp.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "common/wide_text_win32.h"
#include "http/transport_request.h"

namespace cirrun::http {
namespace {

constexpr auto kCancelPoll = std::chrono::milliseconds(50);

// The system's text for a WinHTTP or Windows error code.
// For systems without WinHTTP's message table (Wine has none): the
// failures a user meets most, else the number.
std::string FallbackErrorText(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
      return "timed out";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "could not resolve host";
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "could not connect to the server";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "connection reset by peer";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "malformed reply";
    case ERROR_WINHTTP_SECURE_FAILURE:
      return "the server's certificate could not be verified";
    default:
      return fmt::format("WinHTTP error {}", code);
  }
}

std::string ErrorText(DWORD code) {
  const std::string reason =
      SystemMessageText(code, GetModuleHandleW(L"winhttp.dll"));
  return reason.empty() ? FallbackErrorText(code) : reason;
}

struct HandleCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Closes the request handle when the cancel flag rises, which makes the
// blocked WinHTTP call return. The request is closed exactly once, here or
// by Close().
class CancelWatcher {
 public:
  CancelWatcher(HINTERNET request, const std::atomic<bool>* cancel)
      : request_(request) {
    if (cancel != nullptr) {
      thread_ = std::thread([this, cancel] { Watch(*cancel); });
    }
  }
  ~CancelWatcher() { Close(); }
  CancelWatcher(const CancelWatcher&) = delete;
  CancelWatcher& operator=(const CancelWatcher&) = delete;

  /// Stops watching and closes the request if the watcher has not.
  void Close() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
      thread_.join();
    }
    CloseRequest();
  }

  bool Cancelled() const { return cancelled_.load(); }

 private:
  void Watch(const std::atomic<bool>& cancel) {
    std::unique_lock lock(mutex_);
    while (!done_) {
      if (cancel.load()) {
        cancelled_.store(true);
        lock.unlock();
        CloseRequest();
        return;
      }
      wake_.wait_for(lock, kCancelPoll);
    }
  }

  void CloseRequest() {
    std::lock_guard lock(close_mutex_);
    if (request_ != nullptr) {
      WinHttpCloseHandle(request_);
      request_ = nullptr;
    }
  }

  HINTERNET request_;
  std::mutex mutex_;
  std::mutex close_mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> cancelled_{false};
  std::thread thread_;
};

// A failure while waiting for the server, once the request went out: its
// time-out reads as `timeout_reason`, anything else as the system words it.
Error WaitFailure(const HttpRequest& http, DWORD code,
                  std::string_view timeout_reason) {
  return RequestError(
      http, code == ERROR_WINHTTP_TIMEOUT ? timeout_reason : ErrorText(code),
      SendFailure::kAfterSending);
}

// How far a request whose sending failed with `code` got: the system
// connects as it sends, so a name that does not resolve or a connection
// not made left nothing on the wire.
SendFailure SendingFailure(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return SendFailure::kNotSent;
    case ERROR_WINHTTP_SECURE_FAILURE:
      return SendFailure::kNone;
    default:
      return SendFailure::kAfterSending;
  }
}

// The reply's Retry-After header, empty when it has none (or longer than
// any number of seconds worth waiting for).
std::string RetryAfter(HINTERNET request) {
  wchar_t value[64] = {};
  DWORD size = sizeof(value);
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RETRY_AFTER,
                           WINHTTP_HEADER_NAME_BY_INDEX, value, &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  std::string text =
      Utf8FromWide(std::wstring_view(value, size / sizeof(wchar_t)));
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) {
    return {};
  }
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// Sends the request and reads the reply; `fail` turns a WinHTTP failure
// into the request's error. The system reports every time-out alike: one
// while the head is awaited is the head's when its limit has passed since
// the request went out, else a stall.
Result<HttpReply> Exchange(HINTERNET request, const HttpRequest& http,
                           const TransportLimits& limits) {
  auto fail = [&http]() {
    return RequestError(http, ErrorText(GetLastError()));
  };

  if (Error error = CheckHeaders(http); !error.ok()) {
    return error;
  }
  for (const auto& [name, value] : http.headers) {
    const std::wstring line = WideFromUtf8(name + ": " + value);
    if (!WinHttpAddRequestHeaders(
            request, line.c_str(), static_cast<DWORD>(line.size()),
            WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
      return fail();
    }
  }
  const auto body_size = static_cast<DWORD>(http.body.size());
  if (!WinHttpSendRequest(
          request, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
          body_size > 0 ? const_cast<char*>(http.body.data()) : nullptr,
          body_size, body_size, 0)) {
    const DWORD code = GetLastError();
    return RequestError(http, ErrorText(code), SendingFailure(code));
  }
  const auto sent_at = std::chrono::steady_clock::now();
  if (!WinHttpReceiveResponse(request, nullptr)) {
    const DWORD code = GetLastError();
    const bool head_late =
        std::chrono::steady_clock::now() - sent_at >= limits.head;
    return WaitFailure(
        http, code,
        head_late ? HeadReason(limits.head) : IdleReason(limits.idle));
  }
  HttpReply reply;
  DWORD status = 0;
  DWORD status_size = sizeof(status);
  if (!WinHttpQueryHeaders(
          request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
          WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size,
          WINHTTP_NO_HEADER_INDEX)) {
    return fail();
  }
  reply.status = static_cast<long>(status);
  reply.retry_after = RetryAfter(request);
  std::string buffer(64 * 1024, '\0');
  // Each read waits until a byte comes, so a drip is caught at the byte
  // after the window that brought too few: late by the idle limit at most.
  auto window_end = std::chrono::steady_clock::now() + limits.body_window;
  size_t window_from = 0;
  while (true) {
    DWORD read = 0;
    if (!WinHttpReadData(request, buffer.data(),
                         static_cast<DWORD>(buffer.size()), &read)) {
      return WaitFailure(http, GetLastError(), IdleReason(limits.idle));
    }
    if (read == 0) {
      return reply;
    }
    if (read > kMaxReplyBody - reply.body.size()) {
      return RequestError(http, kReplyTooLarge);
    }
    reply.body.append(buffer.data(), read);
    const auto now = std::chrono::steady_clock::now();
    if (reply.body.size() - window_from >= limits.body_bytes) {
      window_end = now + limits.body_window;
      window_from = reply.body.size();
    } else if (now >= window_end) {
      return RequestError(http,
                          SlowBodyReason(limits.body_bytes, limits.body_window),
                          SendFailure::kAfterSending);
    }
  }
}

}  // namespace

Result<HttpReply> WinHttpTransport::Send(const HttpRequest& request,
                                         const std::atomic<bool>* cancel) {
  // The system's parser reads scheme, host and port from the part before
  // the path; the path and query are sent as they are, "/" put in front of
  // a bare query ("http://h:80?Action=X").
  const size_t scheme_end = request.url.find("://");
  const size_t authority_end =
      scheme_end == std::string::npos
          ? std::string::npos
          : request.url.find_first_of("/?#", scheme_end + 3);
  const std::wstring origin =
      WideFromUtf8(request.url.substr(0, authority_end));
  std::string target = authority_end == std::string::npos
                           ? std::string()
                           : request.url.substr(authority_end);
  target = target.substr(0, target.find('#'));
  if (target.empty() || target.front() != '/') {
    target.insert(0, "/");
  }
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  if (scheme_end == std::string::npos ||
      !WinHttpCrackUrl(origin.c_str(), static_cast<DWORD>(origin.size()), 0,
                       &parts) ||
      (parts.nScheme != INTERNET_SCHEME_HTTP &&
       parts.nScheme != INTERNET_SCHEME_HTTPS)) {
    return RequestError(request, "unsupported or malformed URL");
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  const std::wstring path = WideFromUtf8(target);

  // No User-Agent of its own; the system's proxy settings.
  Handle session(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                             0));
  if (!session) {
    // Before Windows 8.1 automatic proxy is unknown; the registry's then.
    session.reset(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                              0));
  }
  if (!session) {
    return RequestError(request, ErrorText(GetLastError()));
  }
  // No overall time-out: replies may be slow, but each wait for the server
  // (to connect, to take the request, to send the next bytes) is bounded.
  const int idle = static_cast<int>(limits_.idle.count());
  WinHttpSetTimeouts(session.get(), 0, idle, idle, idle);
  Handle connection(
      WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) {
    return RequestError(request, ErrorText(GetLastError()));
  }
  const std::wstring method = WideFromUtf8(request.method);
  DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) {
    flags |= WINHTTP_FLAG_SECURE;
  }
  HINTERNET handle = WinHttpOpenRequest(
      connection.get(), method.c_str(), path.c_str(), nullptr,
      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
  if (handle == nullptr) {
    return RequestError(request, ErrorText(GetLastError()));
  }
  DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
  WinHttpSetOption(handle, WINHTTP_OPTION_DISABLE_FEATURE, &disabled,
                   sizeof(disabled));
  // The whole head, interim replies included, as the system counts it.
  DWORD head = static_cast<DWORD>(limits_.head.count());
  WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &head,
                   sizeof(head));
  CancelWatcher watcher(handle, cancel);
  Result<HttpReply> reply = Exchange(handle, request, limits_);
  watcher.Close();
  if (watcher.Cancelled()) {
    return RequestError(request, kCancelled);
  }
  return reply;
}

}  // namespace cirrun::http
