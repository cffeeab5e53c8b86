// The HTTP transport for https and proxies: libcurl, loaded when first
// needed.
#include "http/curl_transport.h"

// Only libcurl's types and constants are used from its header; its
// functions are looked up in the library once it is loaded.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/ascii_case.h"
#include "common/parse_int.h"
#include "http/http_reply_parser.h"
#include "http/shared_library.h"
#include "http/transport_request.h"
#include "http/trust_store.h"

namespace cirrun::http {

struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

namespace {

// The functions used, or why they cannot be had.
Result<std::unique_ptr<CurlApi>> LoadCurl(const std::string& name) {
  auto library = LoadSharedLibrary(name);
  if (!library.ok()) {
    return library.error();
  }
  void* lib = library.value();
  auto api = std::make_unique<CurlApi>();
  if (!FindFunction(lib, "curl_global_init", api->global_init) ||
      !FindFunction(lib, "curl_easy_init", api->easy_init) ||
      !FindFunction(lib, "curl_easy_cleanup", api->easy_cleanup) ||
      !FindFunction(lib, "curl_easy_reset", api->easy_reset) ||
      !FindFunction(lib, "curl_easy_setopt", api->easy_setopt) ||
      !FindFunction(lib, "curl_easy_perform", api->easy_perform) ||
      !FindFunction(lib, "curl_easy_getinfo", api->easy_getinfo) ||
      !FindFunction(lib, "curl_easy_strerror", api->easy_strerror) ||
      !FindFunction(lib, "curl_slist_append", api->slist_append) ||
      !FindFunction(lib, "curl_slist_free_all", api->slist_free_all)) {
    return Error(name + " lacks a function this program needs");
  }
  // Once per process, before any handle exists; the library stays loaded.
  if (CURLcode code = api->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    return Error(api->easy_strerror(code));
  }
  return api;
}

// Holds the header list of a transfer and frees it with the library's
// functions.
class Transfer {
 public:
  explicit Transfer(const CurlApi& api) : api_(api) {}
  ~Transfer() {
    if (headers_ != nullptr) {
      api_.slist_free_all(headers_);
    }
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  curl_slist* headers() const { return headers_; }
  bool AddHeader(const std::string& line) {
    curl_slist* grown = api_.slist_append(headers_, line.c_str());
    if (grown == nullptr) {
      return false;
    }
    headers_ = grown;
    return true;
  }

 private:
  const CurlApi& api_;
  curl_slist* headers_ = nullptr;
};

using Clock = std::chrono::steady_clock;

// What the callbacks of one transfer share: the body received, and what
// tells a stalled transfer from a slow one. Connecting and handshaking have
// curl's connect time-out; the limits count from the moment the request
// starts to go out.
struct TransferState {
  enum class Stop { kNone, kCancelled, kSendIdle, kIdle, kHeadLate, kSlowBody };

  const CurlApi* api;
  CURL* curl;
  const std::atomic<bool>* cancel;
  TransportLimits limits;
  curl_off_t request_size;
  std::string body;
  bool too_large = false;
  bool sending = false;  // the request has started to go out
  Clock::time_point sent_at;
  Clock::time_point last_byte;
  curl_off_t uploaded = 0;
  long status = 0;          // of the reply whose head is being read
  std::string retry_after;  // of the reply whose head is being read
  bool head_done = false;
  // The body's pace once the head is done: the window that must bring
  // body_bytes, and the body's size when it began.
  std::optional<Clock::time_point> window_end;
  size_t window_from = 0;
  Stop stop = Stop::kNone;
};

// Whether the body has kept its pace; starts a window at the end of the
// head, and a new one each time a window brought enough.
bool BodyKeepsPace(TransferState& state, Clock::time_point now) {
  if (!state.head_done) {
    return true;
  }
  if (!state.window_end ||
      state.body.size() - state.window_from >= state.limits.body_bytes) {
    state.window_end = now + state.limits.body_window;
    state.window_from = state.body.size();
    return true;
  }
  return now < *state.window_end;
}

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  auto* state = static_cast<TransferState*>(target);
  state->last_byte = Clock::now();
  size_t bytes = size * count;
  if (bytes > kMaxReplyBody - state->body.size()) {
    state->too_large = true;
    return 0;  // ends the transfer
  }
  state->body.append(data, bytes);
  return bytes;
}

// `text` without the blanks and line break around it.
std::string_view TrimBlanks(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) {
    return {};
  }
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// Each line of each head, interim replies' included: the final reply's
// head ends with the empty line after a status of 200 or more.
size_t OnHeaderLine(char* data, size_t size, size_t count, void* target) {
  auto* state = static_cast<TransferState*>(target);
  state->last_byte = Clock::now();
  const size_t bytes = size * count;
  const std::string_view line(data, bytes);
  if (line.starts_with("HTTP/")) {
    // "HTTP/1.1 200 OK", "HTTP/2 200": the status after the first blank.
    const size_t space = line.find(' ');
    const std::string_view code = space == std::string_view::npos
                                      ? std::string_view()
                                      : line.substr(space + 1, 3);
    const std::optional<uint64_t> status =
        code.size() == 3 ? ParseDigits(code) : std::nullopt;
    state->status = status ? static_cast<long>(*status) : 0;
    state->retry_after.clear();
  } else if ((line == "\r\n" || line == "\n") && state->status >= 200) {
    state->head_done = true;
  } else if (const size_t colon = line.find(':');
             colon != std::string_view::npos &&
             EqualsIgnoreCase(line.substr(0, colon), "Retry-After") &&
             state->retry_after.empty()) {
    state->retry_after = TrimBlanks(line.substr(colon + 1));
  }
  return bytes;
}

// Called by curl during the transfer, also while it waits (about once a
// second at least); a non-zero answer abandons the request.
int WatchTransfer(void* target, curl_off_t, curl_off_t, curl_off_t,
                  curl_off_t uploaded) {
  auto* state = static_cast<TransferState*>(target);
  if (state->cancel != nullptr && state->cancel->load()) {
    state->stop = TransferState::Stop::kCancelled;
    return 1;
  }
  const Clock::time_point now = Clock::now();
  if (!state->sending) {
    curl_off_t pretransfer = 0;
    state->api->easy_getinfo(state->curl, CURLINFO_PRETRANSFER_TIME_T,
                             &pretransfer);
    if (pretransfer <= 0) {
      return 0;
    }
    state->sending = true;
    state->sent_at = now;
    state->last_byte = now;
  }
  if (uploaded != state->uploaded) {
    state->uploaded = uploaded;
    state->last_byte = now;
  }
  const Clock::time_point idle_at = state->last_byte + state->limits.idle;
  const Clock::time_point head_at = state->sent_at + state->limits.head;
  const bool idle = now >= idle_at;
  const bool head_late = !state->head_done && now >= head_at;
  if (!idle && !head_late) {
    if (BodyKeepsPace(*state, now)) {
      return 0;
    }
    state->stop = TransferState::Stop::kSlowBody;
    return 1;
  }
  // A late call can find both limits passed: the one that passed first
  // is why the request failed.
  if (head_late && (!idle || head_at < idle_at)) {
    state->stop = TransferState::Stop::kHeadLate;
  } else {
    state->stop = state->uploaded < state->request_size
                      ? TransferState::Stop::kSendIdle
                      : TransferState::Stop::kIdle;
  }
  return 1;
}

// How far a transfer that failed with `code` got. A stall the watch
// caught counts from the request going out; curl's own time-out is only
// the connect's, as no other is set.
SendFailure FailureOf(CURLcode code, const TransferState& state) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      return SendFailure::kNotSent;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
      return SendFailure::kAfterSending;
    case CURLE_ABORTED_BY_CALLBACK:
      return state.stop == TransferState::Stop::kCancelled
                 ? SendFailure::kNone
                 : SendFailure::kAfterSending;
    default:
      return SendFailure::kNone;
  }
}

// Why the progress watch abandoned the transfer.
std::string StopReason(const TransferState& state) {
  switch (state.stop) {
    case TransferState::Stop::kSendIdle:
      return SendIdleReason(state.limits.idle);
    case TransferState::Stop::kIdle:
      return IdleReason(state.limits.idle);
    case TransferState::Stop::kHeadLate:
      return HeadReason(state.limits.head);
    case TransferState::Stop::kSlowBody:
      return SlowBodyReason(state.limits.body_bytes, state.limits.body_window);
    case TransferState::Stop::kNone:
    case TransferState::Stop::kCancelled:
      break;
  }
  return std::string(kCancelled);
}

}  // namespace

CurlHttpTransport::CurlHttpTransport(std::string library,
                                     TransportLimits limits)
    : library_(std::move(library)), limits_(limits) {}

CurlHttpTransport::~CurlHttpTransport() {
  if (easy_ != nullptr) {
    // The last request's buffers are gone: no closing connection may write
    // into its error buffer.
    api_->easy_reset(easy_);
    api_->easy_cleanup(easy_);
  }
}

Result<HttpReply> CurlHttpTransport::Send(const HttpRequest& request,
                                          const std::atomic<bool>* cancel) {
  if (api_ == nullptr && load_failure_.empty()) {
    auto loaded = LoadCurl(library_);
    if (loaded.ok()) {
      api_ = std::move(loaded).value();
    } else {
      load_failure_ = loaded.error().message();
    }
  }
  if (api_ == nullptr) {
    return RequestError(request,
                        fmt::format("proxies need libcurl ({}, Debian package "
                                    "libcurl4), which cannot be loaded: {}",
                                    library_, load_failure_));
  }
  if (Error error = CheckHeaders(request); !error.ok()) {
    return error;
  }
  const CurlApi& api = *api_;
  // One handle for every request, so that its connections carry the next
  // ones; a reset leaves them open and clears the last request's options.
  if (easy_ == nullptr) {
    easy_ = api.easy_init();
    if (easy_ == nullptr) {
      return RequestError(request, "cannot create an HTTP handle");
    }
  } else {
    api.easy_reset(easy_);
  }
  Transfer transfer(api);
  for (const auto& [name, value] : request.headers) {
    // "Name:" alone would tell curl to drop the header; "Name;" sends it
    // empty.
    if (!transfer.AddHeader(value.empty() ? name + ";" : name + ": " + value)) {
      return RequestError(request, "out of memory");
    }
  }
  // curl would otherwise ask for "100 Continue" before larger bodies.
  bool has_expect = std::any_of(
      request.headers.begin(), request.headers.end(), [](const auto& header) {
        return EqualsIgnoreCase(header.first, "Expect");
      });
  if (!has_expect && !transfer.AddHeader("Expect:")) {
    return RequestError(request, "out of memory");
  }

  CURL* curl = easy_;
  TransferState state{&api, curl, cancel, limits_,
                      static_cast<curl_off_t>(request.body.size())};
  char error_text[CURL_ERROR_SIZE] = {};
  api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, transfer.headers());
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // curl sends a request again by itself when a kept connection turns out
  // closed; only a request that allows it goes over one.
  if (!request.may_resend_on_stale) {
    api.easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
  }
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // A user's own authorities; else libcurl's default, the system's store.
  Result<TrustLocations> readable =
      ReadableTrustLocations(UserTrustLocations());
  if (!readable.ok()) {
    return RequestError(request, readable.error().message());
  }
  const TrustLocations& trust = readable.value();
  // The regular certificates of a folder that also holds something else
  // go in memory, with the file, which can then be read only once.
  std::string authorities;
  for (const std::string& file : trust.dir_files) {
    std::ifstream in(file, std::ios::binary);
    authorities.append(std::istreambuf_iterator<char>(in), {});
    authorities += '\n';
  }
  if (!trust.file.empty() && !trust.dir_files.empty()) {
    std::ifstream in(trust.file, std::ios::binary);
    authorities.append(std::istreambuf_iterator<char>(in), {});
  }
  if (!trust.dir_files.empty()) {
    curl_blob blob{authorities.data(), authorities.size(), CURL_BLOB_COPY};
    api.easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  } else if (!trust.file.empty()) {
    api.easy_setopt(curl, CURLOPT_CAINFO, trust.file.c_str());
  }
  if (!trust.dir.empty()) {
    api.easy_setopt(curl, CURLOPT_CAPATH, trust.dir.c_str());
  }
  api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, 0L);
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                  static_cast<long>(limits_.idle.count()));
  // Signals are not curl's to use: the program handles interrupts itself.
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  // A proxy's answer to CONNECT is no head of the reply.
  api.easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  api.easy_setopt(curl, CURLOPT_HEADERDATA, &state);
  api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, WatchTransfer);
  api.easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
  if (request.method == "GET") {
    api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    api.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                    static_cast<curl_off_t>(request.body.size()));
    if (request.method != "POST") {
      api.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
  }

  CURLcode code = api.easy_perform(curl);
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    return RequestError(request, StopReason(state), FailureOf(code, state));
  }
  if (state.too_large) {
    return RequestError(request, kReplyTooLarge);
  }
  if (code != CURLE_OK) {
    return RequestError(request,
                        error_text[0] != '\0' ? std::string_view(error_text)
                                              : api.easy_strerror(code),
                        FailureOf(code, state));
  }
  HttpReply reply;
  api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.body = std::move(state.body);
  reply.retry_after = std::move(state.retry_after);
  return reply;
}

}  // namespace cirrun::http
