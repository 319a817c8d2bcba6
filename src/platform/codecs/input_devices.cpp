#include "platform/codecs/input_devices.h"

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <type_traits>

#include "platform/codecs/shared_library.h"

namespace codecs {

namespace {

static_assert(std::is_same_v<decltype(InputDevices::listInputSources),
                             decltype(&avdevice_list_input_sources)>);
static_assert(
    std::is_same_v<decltype(InputDevices::freeListDevices), decltype(&avdevice_free_list_devices)>);

// The major version the headers were built against: another has other structures.
constexpr const char* kSoname = "libavdevice.so." TP_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR);

LibraryLoad<InputDevices> LoadLibrary() {
  LibraryLoad<InputDevices> loaded;
  void* library = OpenSharedLibrary(kSoname, loaded.error);
  if (!library) return loaded;
  void (*registerAll)() = nullptr;
  InputDevices& d = loaded.functions;
  if (!FindFunction(library, kSoname, "avdevice_register_all", registerAll, loaded.error) ||
      !FindFunction(library, kSoname, "avdevice_list_input_sources", d.listInputSources,
                    loaded.error) ||
      !FindFunction(library, kSoname, "avdevice_free_list_devices", d.freeListDevices,
                    loaded.error)) {
    return loaded;
  }
  registerAll();
  loaded.ok = true;
  return loaded;
}

}  // namespace

const InputDevices* InputDevices::Load(std::string* error) {
  return LoadOnce<LoadLibrary>(error);
}

}  // namespace codecs
