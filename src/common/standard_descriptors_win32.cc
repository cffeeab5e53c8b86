// The Windows C runtime keeps descriptors 0, 1 and 2 for the standard
// handles even when the process was started without them, and files and
// sockets are opened as handles of their own, so none can take their place.
#include "common/standard_descriptors.h"

namespace cirrun {

void OpenClosedStandardDescriptors() {}

}  // namespace cirrun
