// Keeping the standard descriptors taken at start; each platform supplies its
// own implementation file.
#pragma once

namespace cirrun {

/// Opens the null device on each of descriptors 0, 1 and 2 that is closed,
/// so that no file or socket opened later takes its number and receives what
/// is meant for standard input, output or error. Call it first thing in a
/// program; a descriptor that cannot be opened is left as it is.
void OpenClosedStandardDescriptors();

}  // namespace cirrun
