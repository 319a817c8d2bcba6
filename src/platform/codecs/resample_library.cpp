#include "platform/codecs/resample_library.h"

#include "platform/codecs/shared_library.h"

namespace codecs {

namespace {

// The major version the header was built against: another has other structures.
constexpr const char* kSwresample = "libswresample.so." TP_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);

LibraryLoad<ResampleLibrary> LoadLibrary() {
  LibraryLoad<ResampleLibrary> loaded;
  SharedLibrary swresample(kSwresample, loaded.error);
#define TP_RESAMPLE(name) swresample.Find(#name, loaded.functions.name);
  TP_SWRESAMPLE_FUNCTIONS(TP_RESAMPLE)
#undef TP_RESAMPLE
  return loaded;
}

}  // namespace

const ResampleLibrary* ResampleLibrary::Load(std::string* error) {
  return LoadOnce<LoadLibrary>(error);
}

}  // namespace codecs
