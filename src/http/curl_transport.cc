// The HTTP transport for https and proxies: libcurl, loaded when first
// needed.
#include "http/curl_transport.h"

// Only libcurl's types and constants are used from its header; its
// functions are looked up in the library once it is loaded.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/ascii_case.h"
#include "http/http_reply_parser.h"
#include "http/shared_library.h"
#include "http/transport_request.h"

namespace cirrun::http {

struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

namespace {

template <typename Function>
bool Bind(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(FindSymbol(library, name));
  return out != nullptr;
}

// The functions used, or why they cannot be had.
Result<std::unique_ptr<CurlApi>> LoadCurl(const std::string& name) {
  auto library = LoadSharedLibrary(name);
  if (!library.ok()) {
    return library.error();
  }
  void* lib = library.value();
  auto api = std::make_unique<CurlApi>();
  if (!Bind(lib, "curl_global_init", api->global_init) ||
      !Bind(lib, "curl_easy_init", api->easy_init) ||
      !Bind(lib, "curl_easy_cleanup", api->easy_cleanup) ||
      !Bind(lib, "curl_easy_setopt", api->easy_setopt) ||
      !Bind(lib, "curl_easy_perform", api->easy_perform) ||
      !Bind(lib, "curl_easy_getinfo", api->easy_getinfo) ||
      !Bind(lib, "curl_easy_strerror", api->easy_strerror) ||
      !Bind(lib, "curl_slist_append", api->slist_append) ||
      !Bind(lib, "curl_slist_free_all", api->slist_free_all)) {
    return Error(name + " lacks a function this program needs");
  }
  // Once per process, before any handle exists; the library stays loaded.
  if (CURLcode code = api->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    return Error(api->easy_strerror(code));
  }
  return api;
}

// Holds what a transfer needs and frees it with the library's functions.
class Transfer {
 public:
  explicit Transfer(const CurlApi& api) : api_(api), easy_(api.easy_init()) {}
  ~Transfer() {
    if (headers_ != nullptr) {
      api_.slist_free_all(headers_);
    }
    if (easy_ != nullptr) {
      api_.easy_cleanup(easy_);
    }
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  CURL* easy() const { return easy_; }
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
  CURL* easy_;
  curl_slist* headers_ = nullptr;
};

struct BodySink {
  std::string body;
  bool too_large = false;
};

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<BodySink*>(target);
  size_t bytes = size * count;
  if (bytes > kMaxReplyBody - sink->body.size()) {
    sink->too_large = true;
    return 0;  // ends the transfer
  }
  sink->body.append(data, bytes);
  return bytes;
}

// Called by curl during the transfer, also while it waits; a non-zero
// answer abandons the request.
int CheckCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

CurlHttpTransport::CurlHttpTransport(std::string library)
    : library_(std::move(library)) {}

CurlHttpTransport::~CurlHttpTransport() = default;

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
    return RequestError(
        request, fmt::format("https and proxies need libcurl ({}), which "
                             "cannot be loaded: {}",
                             library_, load_failure_));
  }
  if (Error error = CheckHeaders(request); !error.ok()) {
    return error;
  }
  const CurlApi& api = *api_;
  Transfer transfer(api);
  if (transfer.easy() == nullptr) {
    return RequestError(request, "cannot create an HTTP handle");
  }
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

  CURL* curl = transfer.easy();
  BodySink sink;
  char error_text[CURL_ERROR_SIZE] = {};
  api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, transfer.headers());
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // A user's own authorities, named as OpenSSL and curl's tool name them.
  const char* ca_file = NonEmptyEnv("CURL_CA_BUNDLE");
  if (ca_file == nullptr) {
    ca_file = NonEmptyEnv("SSL_CERT_FILE");
  }
  if (ca_file != nullptr) {
    api.easy_setopt(curl, CURLOPT_CAINFO, ca_file);
  }
  if (const char* ca_dir = NonEmptyEnv("SSL_CERT_DIR"); ca_dir != nullptr) {
    api.easy_setopt(curl, CURLOPT_CAPATH, ca_dir);
  }
  api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, 0L);
  // Signals are not curl's to use: the program handles interrupts itself.
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (cancel != nullptr) {
    api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    api.easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
  }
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
    return RequestError(request, kCancelled);
  }
  if (sink.too_large) {
    return RequestError(request, kReplyTooLarge);
  }
  if (code != CURLE_OK) {
    return RequestError(request, error_text[0] != '\0'
                                     ? std::string_view(error_text)
                                     : api.easy_strerror(code));
  }
  HttpReply reply;
  api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.body = std::move(sink.body);
  return reply;
}

}  // namespace cirrun::http
