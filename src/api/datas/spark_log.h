// Records of driver-log paging: the page request and the head of a page.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "common/record.h"

namespace cirrun::datas {

/// A page request; sent as query parameters (pod, page, size, from), never as
/// JSON.
struct SparkLogRequest {
  std::string PodName;
  std::string FileType;
  std::string Stream;
  int64_t Page = 0;
  int64_t Size = 0;
  int64_t From = 0;
  bool Desc = false;
  std::string Content;
  int64_t CreatedTime = 0;

  static constexpr auto Fields() {
    using S = SparkLogRequest;
    return std::make_tuple(
        Field("PodName", &S::PodName), Field("FileType", &S::FileType),
        Field("Stream", &S::Stream), Field("Page", &S::Page),
        Field("Size", &S::Size), Field("From", &S::From),
        Field("Desc", &S::Desc), Field("Content", &S::Content),
        Field("CreatedTime", &S::CreatedTime));
  }
};

/// The JSON object at the head of a driver-log page.
struct SparkLogResponseMetaV1 {
  int64_t Count = 0;
  int64_t Total = 0;
  int64_t Position = 0;
  std::string Page;
  std::string Size;
  std::string From;
  std::string Tail;
  int64_t Version = 0;

  static constexpr auto Fields() {
    using S = SparkLogResponseMetaV1;
    return std::make_tuple(KeyedField("Count", "count", &S::Count),
                           KeyedField("Total", "total", &S::Total),
                           KeyedField("Position", "position", &S::Position),
                           KeyedField("Page", "page", &S::Page),
                           KeyedField("Size", "size", &S::Size),
                           KeyedField("From", "from", &S::From),
                           KeyedField("Tail", "tail", &S::Tail),
                           KeyedField("Version", "version", &S::Version));
  }
};

}  // namespace cirrun::datas
