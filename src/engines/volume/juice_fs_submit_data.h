// The data of a volume to create, as the tarn engine's options fill it.
#pragma once

#include <string>
#include <tuple>

#include "common/record.h"

namespace cirrun::engines::volume {

/// The data of a volume to create; copied into the create request.
struct JuiceFsSubmitData {
  std::string Name;
  std::string Token;
  std::string PathPattern;
  std::string StorageSize;

  static constexpr auto Fields() {
    using S = JuiceFsSubmitData;
    return std::make_tuple(Field("Name", &S::Name),
                           Field("Token", &S::Token, FieldKind::kSecret),
                           Field("PathPattern", &S::PathPattern),
                           Field("StorageSize", &S::StorageSize));
  }
};

}  // namespace cirrun::engines::volume
