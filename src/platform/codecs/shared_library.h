// A shared library opened at run time by its soname, and its functions looked up by name: for
// libraries the first frame does not need, which would otherwise be bound before it.
#pragma once

#include <dlfcn.h>

#include <mutex>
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

// What loading a library's functions gave: the functions, or why they are not there.
template <class Functions>
struct LibraryLoad {
  Functions functions;
  std::string error;
  bool ok = false;
};

// Runs `load` (returning a LibraryLoad) once for the whole process, from any thread, the first
// callers waiting for it; the functions, or null with the reason in `error`.
template <auto load>
const auto* LoadOnce(std::string* error) {
  static std::once_flag once;
  static decltype(load()) loaded;
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace codecs
