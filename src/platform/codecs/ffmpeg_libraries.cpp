/*
 * Fills one process-wide table of FFmpeg function pointers from five libraries opened at run time.
 * All five share one error string, so the first failure turns the later opens and lookups into
 * no-ops, and callers of Load get null with that reason. Loaded hands out the same table by
 * reference.
 */
#include "platform/codecs/ffmpeg_libraries.h"

#include <cstdio>
#include <cstdlib>

#include "platform/codecs/shared_library.h"

namespace codecs {

namespace {

// The major versions the headers were built against: another has other structures.
constexpr const char* kAvformat = "libavformat.so." TP_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kAvcodec = "libavcodec.so." TP_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kSwscale = "libswscale.so." TP_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);
constexpr const char* kAvutil = "libavutil.so." TP_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kSwresample = "libswresample.so." TP_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);

// Each header list both declares the members and drives the lookups: av_read_frame expands to
// avformat.Find("av_read_frame", f.av_read_frame), so a name put in the wrong list is looked up in
// the wrong library.
LibraryLoad<FfmpegLibraries> LoadLibraries() {
  LibraryLoad<FfmpegLibraries> loaded;
  FfmpegLibraries& f = loaded.functions;
  SharedLibrary avformat(kAvformat, loaded.error);
  SharedLibrary avcodec(kAvcodec, loaded.error);
  SharedLibrary swscale(kSwscale, loaded.error);
  SharedLibrary avutil(kAvutil, loaded.error);
  SharedLibrary swresample(kSwresample, loaded.error);
#define TP_FORMAT(name) avformat.Find(#name, f.name);
#define TP_CODEC(name) avcodec.Find(#name, f.name);
#define TP_SCALE(name) swscale.Find(#name, f.name);
#define TP_UTIL(name) avutil.Find(#name, f.name);
#define TP_RESAMPLE(name) swresample.Find(#name, f.name);
  TP_AVFORMAT_FUNCTIONS(TP_FORMAT)
  TP_AVCODEC_FUNCTIONS(TP_CODEC)
  TP_SWSCALE_FUNCTIONS(TP_SCALE)
  TP_AVUTIL_FUNCTIONS(TP_UTIL)
  TP_SWRESAMPLE_FUNCTIONS(TP_RESAMPLE)
#undef TP_UTIL
#undef TP_RESAMPLE
#undef TP_FORMAT
#undef TP_CODEC
#undef TP_SCALE
  // The app says what went wrong itself, in one line; FFmpeg's own log would add dozens.
  if (loaded.error.empty()) f.av_log_set_level(AV_LOG_QUIET);
  return loaded;
}

}  // namespace

// A failed load is kept as well: later calls give the same reason without trying again.
const FfmpegLibraries* FfmpegLibraries::Load(std::string* error) {
  return LoadOnce<LoadLibraries>(error);
}

// A reference cannot express failure, so a null table ends the process here.
const FfmpegLibraries& FfmpegLibraries::Loaded() {
  const FfmpegLibraries* libraries = Load();
  if (!libraries) {
    std::fprintf(stderr, "FFmpeg's libraries used before they were loaded\n");
    std::abort();
  }
  return *libraries;
}

}  // namespace codecs
