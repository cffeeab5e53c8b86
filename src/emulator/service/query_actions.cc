// The two query actions of the emulated service: driver-log pages and the
// latest client version. Both answer plain text, not the JSON envelope.
#include <fmt/format.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "common/parse_int.h"
#include "emulator/model/driver_log.h"
#include "emulator/service/job_run_views.h"
#include "emulator/service/query_params.h"
#include "emulator/service/service.h"
namespace cirrun::emulator {
namespace {

// Page numbers, sizes and offsets beyond this are refused, which keeps
// page * size + from far inside the 64-bit range.
constexpr int64_t kMaxPageNumber = 1'000'000'000;

constexpr std::string_view kDriverPodSuffix = "-driver";

using QueryParams = std::map<std::string, std::string, std::less<>>;

// A whole number 0..kMaxPageNumber; absent counts as 0.
Result<int64_t> PageNumber(const QueryParams& params, std::string_view name) {
  const auto found = params.find(name);
  if (found == params.end()) {
    return int64_t{0};
  }
  const std::string& text = found->second;
  const DecimalInt number = ParseDecimalInt(text);
  if (number.status != DecimalStatus::kOk || number.value < 0 ||
      number.value > kMaxPageNumber) {
    return Error(fmt::format("{} must be a whole number 0..{}, got \"{}\"",
                             name, kMaxPageNumber, text));
  }
  return number.value;
}

}  // namespace

Reply Service::GetSparkLog(const Exchange& exchange) {
  const QueryParams params = ParseQuery(exchange.request.query);
  PageRequest page;
  for (auto [name, slot] :
       {std::pair{"page", &page.page}, std::pair{"size", &page.size},
        std::pair{"from", &page.from}}) {
    Result<int64_t> value = PageNumber(params, name);
    if (!value.ok()) {
      return FailureReply(400, value.error().message(), exchange.request_id);
    }
    *slot = value.value();
  }
  // The pod of a Spark run's driver is "<jobRunId>-driver"; any other pod
  // has an empty log.
  const StoredJobRun* run = nullptr;
  const auto pod = params.find("pod");
  if (pod != params.end() && pod->second.ends_with(kDriverPodSuffix)) {
    const std::string_view id =
        std::string_view(pod->second)
            .substr(0, pod->second.size() - kDriverPodSuffix.size());
    run = job_runs_.Find(JobKind::kSpark, id);
  }
  // The log of a local run is its output in the jobs folder, which only an
  // emulator running jobs there reads.
  std::string body;
  if (run != nullptr && run->local && local_jobs_) {
    body = local_jobs_->LogPage(run->id, page);
  } else {
    const DriverLog log =
        run == nullptr || run->local
            ? DriverLog{}
            : DriverLogOf(*run, config_.life_cycle, exchange.now);
    body = DriverLogPage(log, page, exchange.now);
  }
  return {.body = std::move(body),
          .content_type = std::string(kTextContentType)};
}

Reply Service::GetClientVersion(const Exchange&) {
  return {.body = config_.latest_version,
          .content_type = std::string(kTextContentType)};
}

}  // namespace cirrun::emulator
