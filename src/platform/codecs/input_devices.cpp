/*
 * Loads FFmpeg's device library once and registers its devices before any caller receives the
 * table.
 */
#include "platform/codecs/input_devices.h"

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <type_traits>

#include "platform/codecs/shared_library.h"

namespace codecs {

namespace {

// The header spells these pointer types by hand and Find casts to whatever type it is given, so
// only these checks catch a mismatch.
static_assert(std::is_same_v<decltype(InputDevices::listInputSources),
                             decltype(&avdevice_list_input_sources)>);
static_assert(
    std::is_same_v<decltype(InputDevices::freeListDevices), decltype(&avdevice_free_list_devices)>);

// The major version the headers were built against: another has other structures.
constexpr const char* kSoname = "libavdevice.so." TP_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR);

LibraryLoad<InputDevices> LoadLibrary() {
  LibraryLoad<InputDevices> loaded;
  void (*registerAll)() = nullptr;
  InputDevices& d = loaded.functions;
  // The temporary may go at the end of the statement: it never closes the library, so the pointers
  // stay valid.
  SharedLibrary(kSoname, loaded.error)
      .Find("avdevice_register_all", registerAll)
      .Find("avdevice_list_input_sources", d.listInputSources)
      .Find("avdevice_free_list_devices", d.freeListDevices);
  if (loaded.error.empty() && registerAll) registerAll();
  return loaded;
}

}  // namespace

const InputDevices* InputDevices::Load(std::string* error) {
  return LoadOnce<LoadLibrary>(error);
}

}  // namespace codecs
