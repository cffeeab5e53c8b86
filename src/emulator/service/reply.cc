// The refusal envelope shared by every kind of failure.
#include "emulator/service/reply.h"

#include "api/datas/spark_submit.h"

namespace cirrun::emulator {

Reply FailureReply(int status, std::string message, std::string request_id) {
  datas::HttpResponse response{.Code = status,
                               .Message = std::move(message),
                               .RequestId = std::move(request_id)};
  return {.status = status, .body = datas::ToJson(response)};
}

}  // namespace cirrun::emulator
