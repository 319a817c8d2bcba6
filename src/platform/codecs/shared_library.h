// A shared library opened at run time by its soname, and its functions looked up by name: for
// libraries the first frame does not need, which would otherwise be bound before it.
#pragma once

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace codecs {

#define TP_STRINGIFY_(x) #x
#define TP_STRINGIFY(x) TP_STRINGIFY_(x)

// A library opened by its soname and its functions found by name. The first thing missing (the
// library, or one of its functions) is kept in the `error` the libraries of one load share, and
// makes every later step do nothing: a load is a list of lookups with one check at its end.
// A library opened here stays loaded: FFmpeg's libraries cannot be unloaded safely once used.
class SharedLibrary {
 public:
  // Opened unless `error` holds a reason already (an earlier library or lookup failed).
  SharedLibrary(const char* soname, std::string& error);

  // Points `out` at the function `name`, or leaves it null and says so in the shared error.
  template <class F>
  SharedLibrary& Find(const char* name, F& out) {
    if (!error_.empty()) return *this;
    out = reinterpret_cast<F>(dlsym(handle_, name));
    if (!out) error_ = std::string(soname_) + " has no " + name;
    return *this;
  }

 private:
  const char* soname_;
  std::string& error_;
  void* handle_ = nullptr;
};

// What loading a library's functions gave: the functions, or (when `error` is not empty) why
// they are not there.
template <class Functions>
struct LibraryLoad {
  Functions functions;
  std::string error;
};

// Runs `load` (returning a LibraryLoad) once for the whole process, from any thread, the first
// callers waiting for it; the functions, or null with the reason in `error`.
template <auto load>
const auto* LoadOnce(std::string* error) {
  static std::once_flag once;
  static decltype(load()) loaded;
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.error.empty() && error) *error = loaded.error;
  return loaded.error.empty() ? &loaded.functions : nullptr;
}

}  // namespace codecs
