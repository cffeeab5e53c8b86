// Fuzz target: the reply decoder, with the first byte choosing the record;
// the lists also read item by item from the text, against the whole decode,
// and the JSON document of what decoded reads back as the same document.
#include <cstddef>
#include <cstdint>

#include "api/datas/json.h"
#include "api/datas/ray_submit.h"
#include "api/datas/spark_submit.h"
#include "api/datas/workspace.h"
#include "common/mask.h"
#include "fuzz_input.h"
#include "json/json_document.h"

namespace {

// A script reads the document a run prints: whatever the service sent, it
// must be JSON that holds the same data, which reads back to itself. The
// refusals of earlier inputs leave secrets known to the process, and a
// masked document need not read back to itself: masking the mask again can
// join it to a secret that begins with asterisks. Such a document must
// still read.
template <class D>
void ReadDocumentBack(const D& data) {
  const std::string document = cirrun::json::ToJsonDocument(data);
  D again;
  if (!cirrun::datas::DecodeJson(document, again).ok()) {
    __builtin_trap();
  }
  if (document.find(cirrun::kSecretMask) == std::string::npos &&
      cirrun::json::ToJsonDocument(again) != document) {
    __builtin_trap();
  }
}

template <class R>
void Decode(std::string_view body) {
  R reply;
  if (cirrun::datas::Convert(body, reply).ok()) {
    // What decodes must encode again without fault.
    static_cast<void>(cirrun::datas::ToJson(reply));
    static_cast<void>(cirrun::datas::JudgeReply(reply, body));
    if constexpr (requires { reply.Data; }) {
      ReadDocumentBack(reply.Data);
    }
  }
}

// A list left in the text must read as the whole decode reads it, and
// fail where it fails.
template <class R, class Item>
void CompareListed(std::string_view body, cirrun::Slice<Item>& (*list_of)(R&)) {
  using namespace cirrun::datas;
  R whole;
  const cirrun::Error whole_error = DecodeJson(body, whole);
  R rest;
  bool used = false;
  const cirrun::Error error = DecodeJsonLeavingList(
      body, rest, list_of, [&](cirrun::json::ListedItems<Item>& items) {
        used = true;
        const cirrun::Slice<Item>& want = list_of(whole);
        if (items.size() != (want ? want->size() : 0)) {
          __builtin_trap();
        }
        for (size_t i = 0; i < items.size(); ++i) {
          if (ToJson(items[i]) != ToJson((*want)[i])) {
            __builtin_trap();
          }
        }
      });
  if (error.message() != whole_error.message() || used != error.ok()) {
    __builtin_trap();
  }
  if (!error.ok()) {
    return;
  }
  list_of(whole).reset();
  if (ToJson(whole) != ToJson(rest)) {
    __builtin_trap();
  }
}

cirrun::Slice<cirrun::datas::ListJobRunResponseBodyJobRun>& SparkRuns(
    cirrun::datas::ListJobRunsResponse& reply) {
  return reply.Data.JobRuns;
}

cirrun::Slice<cirrun::datas::GetRayJobRunRspData>& RayRuns(
    cirrun::datas::ListRayJobRsp& reply) {
  return reply.Data.JobRuns;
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
      CompareListed(body, SparkRuns);
      break;
    case 3:
      Decode<DetailWorkspaceResponse>(body);
      break;
    default:
      Decode<ListRayJobRsp>(body);
      CompareListed(body, RayRuns);
      break;
  }
  return 0;
}
