// The call whose reply body is shown as received before it is judged.
#pragma once

#include <string_view>

#include "api/client.h"
#include "api/datas/base.h"
#include "common/error.h"
#include "common/quoted_body.h"
#include "common/record.h"
#include "console/json_output.h"
#include "console/message.h"
#include "engines/commands/json_document_output.h"
#include "engines/messages.h"

namespace cirrun::engines {

/// Prints "body:  <body>", the body as QuotedBody gives it.
inline void PrintReplyBody(std::string_view body) {
  console::PrintServiceLine(kBodyLabel, QuotedBody(body));
}

/// Sends `request` under `action`, prints the reply body with
/// PrintReplyBody, then judges the reply by its Code. The body line stands
/// whatever follows, so a refusal still shows what the service said; a
/// service-side failure still fails the call. Each failure is logged where
/// it is found and returned.
/// In JSON mode the reply is read as a Response of `Data`, whose document
/// it leaves for standard output; otherwise its Data plays no part.
template <Record Data, Record R>
Error SendShowingBody(api::Client& client, std::string_view action,
                      const R& request) {
  if (console::JsonOutputEnabled()) {
    auto reply = client.Call<datas::Response<Data>>(action, request);
    if (!reply.ok()) {
      return reply.error();
    }
    SetJsonDocumentOf(reply.value().Data);
    return {};
  }
  auto reply = client.Call<datas::HttpResponse>(action, request,
                                                {.body = PrintReplyBody});
  return reply.ok() ? Error() : reply.error();
}

}  // namespace cirrun::engines
