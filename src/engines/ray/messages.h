// Texts only the ray engine's job commands show and log; those it shares
// with the spark engine are in engines/messages.h.
#pragma once

namespace cirrun::engines::ray {

inline constexpr const char* kResultLog = "result: {}";
inline constexpr const char* kLabelRayLog = "RayLog地址";

}  // namespace cirrun::engines::ray
