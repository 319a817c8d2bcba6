/*
 * Opens FFmpeg's libavdevice with dlopen and keeps the addresses of its device listing functions
 * in one InputDevices table. Load does this a single time for the whole process; later calls, from
 * any thread, get that first result, so a failed load is not tried again.
 */
#include "platform/capture/input_devices.h"

#include <dlfcn.h>

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <mutex>
#include <type_traits>

namespace capture {

namespace {

// dlsym gives an untyped address, so the compiler cannot check the casts in Find; these compare
// the table's pointer types with the header's declarations and stop the build if they differ.
static_assert(std::is_same_v<decltype(InputDevices::listInputSources),
                             decltype(&avdevice_list_input_sources)>);
static_assert(
    std::is_same_v<decltype(InputDevices::freeListDevices), decltype(&avdevice_free_list_devices)>);

// Two macros because # does not expand its argument: a major version of 60 gives
// "libavdevice.so.60".
#define TP_STRINGIFY(x) #x
#define TP_SONAME(major) "libavdevice.so." TP_STRINGIFY(major)

struct Loaded {
  InputDevices devices;
  std::string error;
  bool ok = false;
};

template <class F>
bool Find(void* library, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(library, name));
  if (!out) error = std::string(TP_SONAME(LIBAVDEVICE_VERSION_MAJOR) " has no ") + name;
  return out != nullptr;
}

Loaded LoadLibrary() {
  Loaded loaded;
  // The major version the headers were built against: another has other structures.
  void* library = dlopen(TP_SONAME(LIBAVDEVICE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    loaded.error = why ? why : "cannot load " TP_SONAME(LIBAVDEVICE_VERSION_MAJOR);
    return loaded;
  }
  void (*registerAll)() = nullptr;
  InputDevices& d = loaded.devices;
  if (!Find(library, "avdevice_register_all", registerAll, loaded.error) ||
      !Find(library, "avdevice_list_input_sources", d.listInputSources, loaded.error) ||
      !Find(library, "avdevice_free_list_devices", d.freeListDevices, loaded.error)) {
    return loaded;  // the library stays loaded: FFmpeg's own libraries never unload either
  }
  // FFmpeg cannot find the device input formats by name until this has run.
  registerAll();
  loaded.ok = true;
  return loaded;
}

}  // namespace

const InputDevices* InputDevices::Load(std::string* error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = LoadLibrary(); });
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.devices : nullptr;
}

}  // namespace capture
