// Creation, deletion and listing of volumes and sync jobs.
#include "emulator/model/volume_store.h"

#include <algorithm>
#include <utility>

namespace cirrun::emulator {

// The name is checked before the counter moves, so a refused volume uses up no number.
Result<std::string> VolumeStore::AddVolume(datas::GetJuiceFsRspData volume) {
  if (FindVolumeByName(volume.Name) != nullptr) {
    return Error("volume " + volume.Name + " already exists");
  }
  // Overwrites whatever id the caller left in `volume`. The number comes from a counter that
  // deletes do not lower: after three adds and one delete the next id is jfs-4, where size() + 1
  // would hand out jfs-3 a second time.
  volume.JuiceFsId = "jfs-" + std::to_string(++state_.volumes_created);
  state_.volumes.push_back(std::move(volume));
  return state_.volumes.back().JuiceFsId;
}

Error VolumeStore::DeleteVolume(std::string_view id) {
  auto found = std::find_if(state_.volumes.begin(), state_.volumes.end(),
                            [&](const auto& v) { return v.JuiceFsId == id; });
  if (found == state_.volumes.end()) {
    return Error("volume not found: " + std::string(id));
  }
  // Erasing keeps the others in creation order, which NewestVolumes relies on when it walks
  // backwards.
  state_.volumes.erase(found);
  return Error();
}

// The pointer leads into the vector, so it must not be used after a later AddVolume or
// DeleteVolume, either of which may move the elements.
const datas::GetJuiceFsRspData* VolumeStore::FindVolumeByName(
    std::string_view name) const {
  auto found = std::find_if(state_.volumes.begin(), state_.volumes.end(),
                            [&](const auto& v) { return v.Name == name; });
  return found == state_.volumes.end() ? nullptr : &*found;
}

std::vector<datas::GetJuiceFsRspData> VolumeStore::NewestVolumes(
    size_t max_results) const {
  std::vector<datas::GetJuiceFsRspData> newest;
  for (auto v = state_.volumes.rbegin();
       v != state_.volumes.rend() && newest.size() < max_results; ++v) {
    newest.push_back(*v);
  }
  return newest;
}

int64_t VolumeStore::VolumeCount() const {
  return static_cast<int64_t>(state_.volumes.size());
}

std::string VolumeStore::AddSyncJob(datas::JuiceFsSyncJobRspData job,
                                    TimePoint now) {
  // The size can serve as the counter here because the store never removes a sync job: with two
  // held, the next is sync-3.
  job.JobId = "sync-" + std::to_string(state_.sync_jobs.size() + 1);
  state_.sync_jobs.push_back(
      {.job = std::move(job), .times = {.submitted = now}});
  return state_.sync_jobs.back().job.JobId;
}

// These point into the store, unlike the copies NewestVolumes returns; use them before the next
// AddSyncJob, which may reallocate.
std::vector<const StoredSyncJob*> VolumeStore::NewestSyncJobs(
    size_t max_results) const {
  std::vector<const StoredSyncJob*> newest;
  for (auto job = state_.sync_jobs.rbegin();
       job != state_.sync_jobs.rend() && newest.size() < max_results; ++job) {
    newest.push_back(&*job);
  }
  return newest;
}

int64_t VolumeStore::SyncJobCount() const {
  return static_cast<int64_t>(state_.sync_jobs.size());
}

}  // namespace cirrun::emulator
