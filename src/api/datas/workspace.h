// Wire records of the workspace detail.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "api/datas/base.h"
#include "common/record.h"

namespace cirrun::datas {

// Adds nothing to the common request data, yet remains a type of its own with its own Fields(),
// which the record walk needs.
struct DetailWorkspaceRequest {
  BaseRequestData Base;

  static constexpr auto Fields() {
    // With the base as the only row, and flattened, the request's JSON is exactly the base's
    // members in one object, without a wrapping key.
    return std::make_tuple(
        Embedded("BaseRequestData", &DetailWorkspaceRequest::Base));
  }
};

/// The first twenty fields of the workspace detail.
struct WorkspaceData {
  std::string WorkspaceId;
  std::string WorkspaceName;
  std::string Status;
  std::string PaymentType;
  std::string CreateTime;
  // Integer members start at 0 explicitly, since a default-created record would otherwise hold
  // indeterminate numbers.
  int64_t RunningTime = 0;
  std::string AccountId;
  std::string Region;
  int64_t ResourceSpec = 0;
  int64_t FixedResourceSpec = 0;
  int64_t ElasticResourceSpec = 0;
  std::string ElasticResourceInstanceId;
  std::string ElasticResourceStatus;
  std::string ComputeUnit;
  std::string HistoryServer;
  int64_t AllocatedResources = 0;
  std::string GpuType;
  int64_t GpuResourceSpec = 0;
  int64_t AllocatedGpuResources = 0;
  std::string GrafanaDashboard;

  static constexpr auto Fields() {
    using S = WorkspaceData;
    // No omit marks, so each key is written even when its value is "" or 0.
    // DetailWorkspaceResponseData flattens these rows into its own object, so a key added here
    // must not match one of its keys: the writer does not check for repeats.
    return std::make_tuple(
        Field("WorkspaceId", &S::WorkspaceId),
        Field("WorkspaceName", &S::WorkspaceName), Field("Status", &S::Status),
        Field("PaymentType", &S::PaymentType),
        Field("CreateTime", &S::CreateTime),
        Field("RunningTime", &S::RunningTime),
        Field("AccountId", &S::AccountId), Field("Region", &S::Region),
        Field("ResourceSpec", &S::ResourceSpec),
        Field("FixedResourceSpec", &S::FixedResourceSpec),
        Field("ElasticResourceSpec", &S::ElasticResourceSpec),
        Field("ElasticResourceInstanceId", &S::ElasticResourceInstanceId),
        Field("ElasticResourceStatus", &S::ElasticResourceStatus),
        Field("ComputeUnit", &S::ComputeUnit),
        Field("HistoryServer", &S::HistoryServer),
        Field("AllocatedResources", &S::AllocatedResources),
        Field("GpuType", &S::GpuType),
        Field("GpuResourceSpec", &S::GpuResourceSpec),
        Field("AllocatedGpuResources", &S::AllocatedGpuResources),
        Field("GrafanaDashboard", &S::GrafanaDashboard));
  }
};

struct DetailWorkspaceResponseData {
  // Grouped as a member in C++ only; in the JSON its fields sit directly among those below. The
  // namespace on the type is needed because the member has the same name.
  datas::WorkspaceData WorkspaceData;
  std::string SparkUser;
  // Marked kSecret in Fields(), a mark that the JSON writer does not consult: writing this record
  // to JSON includes the password.
  std::string SparkPassword;
  std::string EndPoint;
  int64_t UsedResources = 0;
  int64_t UsedGpuResources = 0;
  int64_t MaxCu = 0;
  int64_t T4MaxCu = 0;
  int64_t V100MaxCu = 0;
  int64_t T4MaxGpu = 0;
  int64_t V100MaxGpu = 0;
  int64_t MinCu = 0;
  bool RunningJob = false;

  static constexpr auto Fields() {
    using S = DetailWorkspaceResponseData;
    // The twenty embedded rows and the twelve listed here form one flat object of 32 members.
    // Changing Embedded to Field would move the twenty under a "WorkspaceData" key and so change
    // the wire format. RunningJob is a bool and is written as true or false, false included.
    return std::make_tuple(
        Embedded("WorkspaceData", &S::WorkspaceData),
        Field("SparkUser", &S::SparkUser),
        Field("SparkPassword", &S::SparkPassword, FieldKind::kSecret),
        Field("EndPoint", &S::EndPoint),
        Field("UsedResources", &S::UsedResources),
        Field("UsedGpuResources", &S::UsedGpuResources),
        Field("MaxCu", &S::MaxCu), Field("T4MaxCu", &S::T4MaxCu),
        Field("V100MaxCu", &S::V100MaxCu), Field("T4MaxGpu", &S::T4MaxGpu),
        Field("V100MaxGpu", &S::V100MaxGpu), Field("MinCu", &S::MinCu),
        Field("RunningJob", &S::RunningJob));
  }
};

using DetailWorkspaceResponse = Response<DetailWorkspaceResponseData>;

}  // namespace cirrun::datas
