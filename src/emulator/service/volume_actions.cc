// The volume and sync-job actions of the emulated service.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "api/datas/juice_fs.h"
#include "api/datas/juice_fs_sync.h"
#include "common/record.h"
#include "emulator/model/time_text.h"
#include "emulator/service/list_limit.h"
#include "emulator/service/service.h"

namespace cirrun::emulator {
namespace {

// Answers volume and sync-job requests from the in-memory volume store. Each action decodes the
// body first and returns a refusal unchanged, then checks what it needs before it reads or changes
// the store. Deletion finds a volume by id, while a sync job names it and must present its token.
// Creating a sync job records no status: the listing works it out from the job's stored times and
// the time of the request.
constexpr std::string_view kVolumeAvailable = "AVAILABLE";

}  // namespace

// Volume tokens and object-store keys are credentials: no reply of these
// actions repeats what the client sent, only the ids made for it.
Reply Service::CreateJuiceFs(const Exchange& exchange) {
  datas::CreateJuiceFsRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  if (request.Name.empty()) {
    return FailureReply(400, "Name is empty", exchange.request_id);
  }
  // The fields are moved out of `request`, so nothing below may read them again. An error from the
  // store is answered as a conflict.
  Result<std::string> id =
      volumes_.AddVolume({.WorkspaceId = std::move(request.Base.WorkspaceId),
                          .Name = std::move(request.Name),
                          .Token = std::move(request.Token),
                          .PathPattern = std::move(request.PathPattern),
                          .StorageSize = std::move(request.StorageSize),
                          .Status = std::string(kVolumeAvailable)});
  if (!id.ok()) {
    return FailureReply(409, id.error().message(), exchange.request_id);
  }
  return SuccessReply(datas::JuiceFsIdRspData{.JuiceFsId = id.value()},
                      exchange.request_id);
}

Reply Service::DeleteJuiceFs(const Exchange& exchange) {
  datas::DeleteJuiceFsRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  // The id is not moved here, because the reply repeats it after the deletion.
  if (Error error = volumes_.DeleteVolume(request.JuiceFsId); !error.ok()) {
    return FailureReply(404, error.message(), exchange.request_id);
  }
  return SuccessReply(datas::JuiceFsIdRspData{.JuiceFsId = request.JuiceFsId},
                      exchange.request_id);
}

Reply Service::ListJuiceFs(const Exchange& exchange) {
  datas::ListJuiceFsRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  // The limit is settled before the store is read. The reply reports this settled value as
  // MaxResults, while TotalCount is asked for without a limit: with 5 volumes and a limit of 2, it
  // says 5 beside the 2 listed.
  Result<size_t> limit = ListLimit(request.MaxResults);
  if (!limit.ok()) {
    return FailureReply(400, limit.error().message(), exchange.request_id);
  }
  return SuccessReply(
      datas::ListJuiceFsRspData{
          .MaxResults = static_cast<int64_t>(limit.value()),
          .TotalCount = volumes_.VolumeCount(),
          .JuiceFss = volumes_.NewestVolumes(limit.value())},
      exchange.request_id);
}

Reply Service::CreateJuiceFsJob(const Exchange& exchange) {
  datas::CreateJuiceFsSyncJobRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  // The pointer comes from the store, so it is read only before AddSyncJob changes that store.
  const datas::GetJuiceFsRspData* volume =
      volumes_.FindVolumeByName(request.JuiceFsName);
  if (volume == nullptr) {
    return FailureReply(404, "volume not found: " + request.JuiceFsName,
                        exchange.request_id);
  }
  // Comes after the lookup because the token to compare with belongs to the found volume. It also
  // comes before the QvsUrl check, so a wrong token with an empty QvsUrl gets 403, not 400.
  if (request.JuiceFsToken != volume->Token) {
    return FailureReply(403, "JuiceFsToken does not match the volume's token",
                        exchange.request_id);
  }
  if (request.QvsUrl.empty()) {
    return FailureReply(400, "QvsUrl is empty", exchange.request_id);
  }
  // The same instant goes in twice: as text for CreatedAt, and as a time point for the store.
  const std::string id =
      volumes_.AddSyncJob({.WorkspaceId = std::move(request.Base.WorkspaceId),
                           .JuiceFsName = std::move(request.JuiceFsName),
                           .JuiceFsPath = std::move(request.JuiceFsPath),
                           .QvsUrl = std::move(request.QvsUrl),
                           .ToQvs = request.ToQvs,
                           .CreatedAt = FormatTime(exchange.now)},
                          exchange.now);
  return SuccessReply(datas::JuiceFsSyncJobIdRspData{.JobId = id},
                      exchange.request_id);
}

Reply Service::ListJuiceFsSyncJob(const Exchange& exchange) {
  datas::ListJuiceFsSyncJobRequest request;
  if (auto refusal = DecodeBody(exchange, request)) {
    return *refusal;
  }
  Result<size_t> limit = ListLimit(request.MaxResults);
  if (!limit.ok()) {
    return FailureReply(400, limit.error().message(), exchange.request_id);
  }
  // Jobs starts as an empty vector because the loop appends through `->`, which needs a value to
  // be there. It also makes a workspace without sync jobs answer with an empty list.
  datas::ListJuiceFsSyncJobRspData list{
      .MaxResults = static_cast<int64_t>(limit.value()),
      .TotalCount = volumes_.SyncJobCount(),
      .Jobs = std::vector<datas::JuiceFsSyncJobRspData>()};
  for (const StoredSyncJob* stored : volumes_.NewestSyncJobs(limit.value())) {
    // Works on a copy, so the status of this moment is never written back to the stored job.
    datas::JuiceFsSyncJobRspData job = stored->job;
    // Every job is judged at the request's own time, so one reply cannot mix different moments.
    const RunPhase phase =
        PhaseAt(config_.life_cycle, stored->times, exchange.now);
    job.Status = std::string(RunStateName(phase.state));
    // StoppedAt stays an empty string until the phase has an end time.
    job.StoppedAt = phase.ended ? FormatTime(*phase.ended) : std::string();
    list.Jobs->push_back(std::move(job));
  }
  return SuccessReply(std::move(list), exchange.request_id);
}

}  // namespace cirrun::emulator
