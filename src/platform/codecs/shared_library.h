// A shared library opened at run time by its soname, and its functions looked up by name: for
// libraries the first frame does not need, which would otherwise be bound before it.
#pragma once

#include <dlfcn.h>

#include <string>

namespace codecs {

#define TP_STRINGIFY_(x) #x
#define TP_STRINGIFY(x) TP_STRINGIFY_(x)

// Null when it cannot be loaded, with the loader's reason in `error`. A library opened here
// stays loaded: FFmpeg's libraries cannot be unloaded safely once used.
void* OpenSharedLibrary(const char* soname, std::string& error);

// Points `out` at the function `name` of `library`; false with `error` set when it has none.
template <class F>
bool FindFunction(void* library, const char* soname, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(library, name));
  if (!out) error = std::string(soname) + " has no " + name;
  return out != nullptr;
}

}  // namespace codecs
