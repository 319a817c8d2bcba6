// FFmpeg's resampling library (with its utility library), loaded the first time a compressed
// track is played: the music needs it, the first frame does not, and linked at start it brings
// the video acceleration libraries the utility library depends on.
#pragma once

extern "C" {
#include <libswresample/swresample.h>
}

#include <string>

namespace codecs {

#define TP_SWRESAMPLE_FUNCTIONS(X) \
  X(swr_alloc_set_opts2)           \
  X(swr_init)                      \
  X(swr_free)                      \
  X(swr_get_out_samples)           \
  X(swr_convert)

// The functions, named and typed as FFmpeg's header declares them: `swr->swr_convert(...)`.
class ResampleLibrary {
 public:
  // Loaded once for the whole process, from any thread; null when the library or a function
  // is missing, with the reason in `error`.
  static const ResampleLibrary* Load(std::string* error = nullptr);

// NOLINTNEXTLINE(bugprone-macro-parentheses): a name to declare, not an expression
#define TP_SWRESAMPLE_MEMBER(name) decltype(&::name) name = nullptr;
  TP_SWRESAMPLE_FUNCTIONS(TP_SWRESAMPLE_MEMBER)
#undef TP_SWRESAMPLE_MEMBER
};

}  // namespace codecs
