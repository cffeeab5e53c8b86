// The tarn engine's own texts: the start line and the heading of its list
// of volumes. Texts all engines share are in engines/messages.h.
#pragma once

namespace cirrun::engines::volume {

inline constexpr const char* kVolumeListStartLog = "start list Tarn";
inline constexpr const char* kVolumeListTotals =
    "Total JuiceFs Num: 【{}】, List : 【{}】\n{}";

}  // namespace cirrun::engines::volume
