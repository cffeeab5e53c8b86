// Loading a shared library while running, for features not every run needs.
#pragma once

#include <string>

#include "common/error.h"

namespace cirrun::http {

/// Loads the library `name` (found as the system loader finds libraries)
/// for the rest of the run; the handle, or the loader's reason.
Result<void*> LoadSharedLibrary(const std::string& name);

/// The address of `symbol` in a loaded library, or nullptr.
void* FindSymbol(void* library, const char* symbol);

}  // namespace cirrun::http
