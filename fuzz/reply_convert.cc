// Fuzz target: the reply decoder, with the first byte choosing the record.
#include <cstddef>
#include <cstdint>

#include "api/datas/json.h"
#include "api/datas/ray_submit.h"
#include "api/datas/spark_submit.h"
#include "api/datas/workspace.h"
#include "fuzz_input.h"

namespace {

template <class R>
void Decode(std::string_view body) {
  R reply;
  if (cirrun::datas::Convert(body, reply).ok()) {
    // What decodes must encode again without fault.
    static_cast<void>(cirrun::datas::ToJson(reply));
    static_cast<void>(cirrun::datas::JudgeReply(reply));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (cirrun::fuzz::QuietLog(), true);
  static_cast<void>(quiet);
  if (size == 0) {
    return 0;
  }
  const std::string_view body = cirrun::fuzz::AsText(data + 1, size - 1);
  using namespace cirrun::datas;
  switch (data[0] % 5) {
    case 0:
      Decode<HttpResponse>(body);
      break;
    case 1:
      Decode<GetJobRunResponse>(body);
      break;
    case 2:
      Decode<ListJobRunsResponse>(body);
      break;
    case 3:
      Decode<DetailWorkspaceResponse>(body);
      break;
    default:
      Decode<ListRayJobRsp>(body);
      break;
  }
  return 0;
}
