// The managed volumes of the workspace and the sync jobs started on them, in
// memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/datas/juice_fs.h"
#include "api/datas/juice_fs_sync.h"
#include "common/error.h"
#include "emulator/model/clock.h"
#include "emulator/model/life_cycle.h"

namespace cirrun::emulator {

/// A sync job as started; its Status and StoppedAt follow from `times`.
struct StoredSyncJob {
  datas::JuiceFsSyncJobRspData job;
  RunTimes times;
};

/// Everything a VolumeStore holds.
struct VolumeState {
  std::vector<datas::GetJuiceFsRspData> volumes;  // in creation order
  int64_t volumes_created = 0;           // ids are never reused after a delete
  std::vector<StoredSyncJob> sync_jobs;  // in creation order
};

/// Volumes numbered "jfs-1", "jfs-2", ... and sync jobs "sync-1", ... in
/// creation order. Not thread-safe: the caller serialises access.
class VolumeStore {
 public:
  VolumeStore() = default;
  /// The store holding `state`, numbered on from there.
  explicit VolumeStore(VolumeState state) : state_(std::move(state)) {}

  const VolumeState& State() const { return state_; }

  /// Adds `volume` under a fresh id, which it returns. Fails with "volume
  /// <name> already exists" when a volume of that name exists.
  Result<std::string> AddVolume(datas::GetJuiceFsRspData volume);

  /// Fails with "volume not found: <id>".
  Error DeleteVolume(std::string_view id);

  /// The volume of that name, or null.
  const datas::GetJuiceFsRspData* FindVolumeByName(std::string_view name) const;

  /// Up to `max_results` volumes, newest first.
  std::vector<datas::GetJuiceFsRspData> NewestVolumes(size_t max_results) const;
  int64_t VolumeCount() const;

  /// Adds a sync job under a fresh id and returns the id.
  std::string AddSyncJob(datas::JuiceFsSyncJobRspData job, TimePoint now);

  /// Up to `max_results` sync jobs, newest first.
  std::vector<const StoredSyncJob*> NewestSyncJobs(size_t max_results) const;
  int64_t SyncJobCount() const;

 private:
  VolumeState state_;
};

}  // namespace cirrun::emulator
