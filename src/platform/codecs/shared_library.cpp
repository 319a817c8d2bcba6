/*
 * Opens a library by soname; RTLD_NOW makes unresolved functions fail here, into the shared error,
 * not at a later call.
 */
#include "platform/codecs/shared_library.h"

namespace codecs {

SharedLibrary::SharedLibrary(const char* soname, std::string& error)
    : soname_(soname), error_(error) {
  if (!error_.empty()) return;
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = why ? why : std::string("cannot load ") + soname;
  }
}

}  // namespace codecs
