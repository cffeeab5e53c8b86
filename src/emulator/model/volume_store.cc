// Creation, deletion and listing of volumes and sync jobs.
#include "emulator/model/volume_store.h"

#include <algorithm>
#include <utility>

namespace cirrun::emulator {

Result<std::string> VolumeStore::AddVolume(datas::GetJuiceFsRspData volume) {
  if (FindVolumeByName(volume.Name) != nullptr) {
    return Error("volume " + volume.Name + " already exists");
  }
  volume.JuiceFsId = "jfs-" + std::to_string(++volumes_created_);
  volumes_.push_back(std::move(volume));
  return volumes_.back().JuiceFsId;
}

Error VolumeStore::DeleteVolume(std::string_view id) {
  auto found = std::find_if(volumes_.begin(), volumes_.end(),
                            [&](const auto& v) { return v.JuiceFsId == id; });
  if (found == volumes_.end()) {
    return Error("volume not found: " + std::string(id));
  }
  volumes_.erase(found);
  return Error();
}

const datas::GetJuiceFsRspData* VolumeStore::FindVolumeByName(
    std::string_view name) const {
  auto found = std::find_if(volumes_.begin(), volumes_.end(),
                            [&](const auto& v) { return v.Name == name; });
  return found == volumes_.end() ? nullptr : &*found;
}

std::vector<datas::GetJuiceFsRspData> VolumeStore::NewestVolumes(
    size_t max_results) const {
  std::vector<datas::GetJuiceFsRspData> newest;
  for (auto v = volumes_.rbegin();
       v != volumes_.rend() && newest.size() < max_results; ++v) {
    newest.push_back(*v);
  }
  return newest;
}

int64_t VolumeStore::VolumeCount() const {
  return static_cast<int64_t>(volumes_.size());
}

std::string VolumeStore::AddSyncJob(datas::JuiceFsSyncJobRspData job,
                                    TimePoint now) {
  job.JobId = "sync-" + std::to_string(sync_jobs_.size() + 1);
  sync_jobs_.push_back({.job = std::move(job), .times = {.submitted = now}});
  return sync_jobs_.back().job.JobId;
}

std::vector<const StoredSyncJob*> VolumeStore::NewestSyncJobs(
    size_t max_results) const {
  std::vector<const StoredSyncJob*> newest;
  for (auto job = sync_jobs_.rbegin();
       job != sync_jobs_.rend() && newest.size() < max_results; ++job) {
    newest.push_back(&*job);
  }
  return newest;
}

int64_t VolumeStore::SyncJobCount() const {
  return static_cast<int64_t>(sync_jobs_.size());
}

}  // namespace cirrun::emulator
