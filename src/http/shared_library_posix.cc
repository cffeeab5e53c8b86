// Loading a shared library while running, through the POSIX loader.
#include <dlfcn.h>

#include "http/shared_library.h"

namespace cirrun::http {

Result<void*> LoadSharedLibrary(const std::string& name) {
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    return Error(reason != nullptr ? reason : "cannot load " + name);
  }
  return library;
}

void* FindSymbol(void* library, const char* symbol) {
  return dlsym(library, symbol);
}

}  // namespace cirrun::http
