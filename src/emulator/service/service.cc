// The checks every JSON action makes of its request's envelope.
#include "emulator/service/service.h"

#include <fmt/format.h>

#include <utility>

namespace cirrun::emulator {

Service::Service(EmulatorConfig config, const Clock& clock)
    : config_(std::move(config)), created_(clock.Now()) {
  if (config_.run_jobs) {
    local_jobs_ = std::make_unique<LocalJobs>(*config_.run_jobs,
                                              config_.access_key.secret, clock);
  }
}

std::optional<Reply> Service::CheckBody(const Exchange& exchange,
                                        const datas::BaseBodyParams& envelope,
                                        const std::string& workspace_id) const {
  if (envelope.Version != datas::kApiVersion) {
    return FailureReply(400,
                        fmt::format("unsupported Version \"{}\", expected {}",
                                    envelope.Version, datas::kApiVersion),
                        exchange.request_id);
  }
  if (!envelope.Region.empty() && envelope.Region != config_.region) {
    return FailureReply(
        400,
        fmt::format("Region {} is not {}", envelope.Region, config_.region),
        exchange.request_id);
  }
  if (workspace_id != config_.workspace_id) {
    return FailureReply(403,
                        fmt::format("workspace \"{}\" is not known to this "
                                    "service",
                                    workspace_id),
                        exchange.request_id);
  }
  return std::nullopt;
}

}  // namespace cirrun::emulator
