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

/// Sets `out` to the function `symbol` of a loaded library (or of a library
/// it depends on); whether there is one.
template <typename Function>
bool FindFunction(void* library, const char* symbol, Function& out) {
  out = reinterpret_cast<Function>(FindSymbol(library, symbol));
  return out != nullptr;
}

}  // namespace cirrun::http
