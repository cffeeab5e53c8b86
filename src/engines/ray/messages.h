// Texts only the ray engine's job commands show and log; those it shares
// with the spark engine are in engines/messages.h.
#pragma once

namespace cirrun::engines::ray {

inline constexpr const char* kResultLog = "result: {}";

}  // namespace cirrun::engines::ray
