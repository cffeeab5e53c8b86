// What a dry run shows of the request it held instead of sending it.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "common/record.h"
#include "engines/outcome.h"
#include "http/http_transport.h"

namespace cirrun::cli {

/// A request as a dry run shows it, credentials masked.
struct ShownRequest {
  std::string Method;
  std::string URL;
  /// [name, value] pairs in the order they are sent.
  std::vector<std::vector<std::string>> Headers;
  std::string Body;

  static constexpr auto Fields() {
    using S = ShownRequest;
    return std::make_tuple(Field("Method", &S::Method), Field("URL", &S::URL),
                           Field("Headers", &S::Headers),
                           Field("Body", &S::Body));
  }
};

/// `request` with the Signature= value of its Authorization header masked,
/// and its body masked as the logged form of a request is: the values of
/// credential members and every secret the run knows. When that changes the
/// body, Content-Length is masked too, so that it cannot tell the length of
/// what was masked.
ShownRequest ShowRequest(const http::HttpRequest& request);

/// The dry run's outcome for the request `held`: in text mode it prints
/// "DRY RUN <method> <url>", each header as "<name>: <value>", an empty line
/// and the body ended by a line break; in JSON mode the document is an
/// array of the ShownRequest. Status 0.
engines::Outcome DryRunOutcome(const http::HttpRequest& held,
                               engines::OutputFormat format);

}  // namespace cirrun::cli
