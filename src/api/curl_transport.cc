// The HTTP transport that really sends: libcurl.
#include "api/curl_transport.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "common/ascii_case.h"

namespace cirrun::api {

namespace {

CURLcode GlobalInit() {
  // libcurl wants this once per process, before any handle exists.
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  return code;
}

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;

// "POST" -> "Post": how the errors name the request.
std::string MethodLabel(std::string_view method) {
  std::string label = AsciiLower(method);
  if (!label.empty()) {
    label[0] = static_cast<char>(std::toupper(label[0]));
  }
  return label;
}

Error RequestError(const HttpRequest& request, std::string_view reason) {
  return Error(fmt::format("{} \"{}\": {}", MethodLabel(request.method),
                           request.url, reason));
}

bool IsValidHeaderName(std::string_view name) {
  return !name.empty() &&
         std::none_of(name.begin(), name.end(), [](unsigned char c) {
           return c <= ' ' || c == ':' || c >= 0x7F;
         });
}

// A line break in a value would start a header of its own.
bool IsValidHeaderValue(std::string_view value) {
  return value.find_first_of("\r\n") == std::string_view::npos &&
         value.find('\0') == std::string_view::npos;
}

// Builds curl's header list. Fails on a header that cannot be sent as it is
// rather than letting it split into two.
Result<HeaderList> BuildHeaderList(const HttpRequest& request) {
  HeaderList list;
  auto append = [&list](const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) {
      return false;
    }
    static_cast<void>(list.release());
    list.reset(grown);
    return true;
  };
  for (const auto& [name, value] : request.headers) {
    if (!IsValidHeaderName(name)) {
      return RequestError(
          request, fmt::format("invalid header field name \"{}\"", name));
    }
    if (!IsValidHeaderValue(value)) {
      return RequestError(
          request, fmt::format("invalid header field value for \"{}\"", name));
    }
    // "Name:" alone would tell curl to drop the header; "Name;" sends it
    // empty.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    if (!append(line)) {
      return RequestError(request, "out of memory");
    }
  }
  // curl would otherwise ask for "100 Continue" before larger bodies.
  bool has_expect = std::any_of(
      request.headers.begin(), request.headers.end(), [](const auto& header) {
        return EqualsIgnoreCase(header.first, "Expect");
      });
  if (!has_expect && !append("Expect:")) {
    return RequestError(request, "out of memory");
  }
  return list;
}

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Called by curl during the transfer, also while it waits; a non-zero
// answer abandons the request.
int CheckCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

}  // namespace

RealHttpTransport::RealHttpTransport() { static_cast<void>(GlobalInit()); }

Result<HttpReply> RealHttpTransport::Send(const HttpRequest& request,
                                          const std::atomic<bool>* cancel) {
  if (CURLcode code = GlobalInit(); code != CURLE_OK) {
    return RequestError(request, curl_easy_strerror(code));
  }
  EasyHandle handle(curl_easy_init());
  if (!handle) {
    return RequestError(request, "cannot create an HTTP handle");
  }
  auto headers = BuildHeaderList(request);
  if (!headers.ok()) {
    return headers.error();
  }
  CURL* curl = handle.get();
  HttpReply reply;
  char error_text[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.value().get());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 0L);
  // Signals are not curl's to use: the program handles interrupts itself.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  if (cancel != nullptr) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
  }
  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
    if (request.method != "POST") {
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
  }

  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    return RequestError(request, "request cancelled");
  }
  if (code != CURLE_OK) {
    return RequestError(request, error_text[0] != '\0'
                                     ? std::string_view(error_text)
                                     : curl_easy_strerror(code));
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

}  // namespace cirrun::api
