// The call whose reply body is shown as received before it is judged.
#pragma once

#include <string_view>

#include "api/client.h"
#include "api/datas/base.h"
#include "common/error.h"
#include "common/quoted_body.h"
#include "common/record.h"
#include "console/message.h"
#include "engines/base_client.h"
#include "engines/messages.h"
#include "engines/outcome.h"

namespace cirrun::engines {

/// Prints "body:  <body>", the body as QuotedBody gives it.
inline void PrintReplyBody(std::string_view body) {
  console::PrintServiceLine(kBodyLabel, QuotedBody(body));
}

/// Sends `request` under `action` with the client's API client, prints the
/// reply body with PrintReplyBody (in text mode), then reads the reply as a
/// Response of `Data` and judges it by its Code. The body line stands
/// whatever follows, so a refusal still shows what the service said; a
/// service-side failure still fails the call. Each failure is logged where
/// it is found and returned. In JSON mode the document is the reply's Data.
template <Record Data, Record R>
Result<Outcome> SendShowingBody(const BaseClient& base, std::string_view action,
                                const R& request) {
  api::ReplyWatch<datas::Response<Data>> watch;
  if (base.Output == OutputFormat::kText) {
    watch.body = PrintReplyBody;
  }
  auto reply = base.Client->Call<datas::Response<Data>>(action, request, watch);
  if (!reply.ok()) {
    return reply.error();
  }
  return Succeeded(base.Output, reply.value().Data);
}

}  // namespace cirrun::engines
