#include "platform/codecs/shared_library.h"

namespace codecs {

void* OpenSharedLibrary(const char* soname, std::string& error) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    error = why ? why : std::string("cannot load ") + soname;
  }
  return library;
}

}  // namespace codecs
