// FFmpeg's format, codec, scaling, resampling and utility libraries, loaded the first time a
// video plays or a camera opens. Linked at start they bring some 130 shared libraries for the
// dynamic loader to bind before the first frame, for a child who may never play a video.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <string>

#include "platform/codecs/resample_library.h"

namespace codecs {

// Each library's functions the app calls, by the library they live in.
#define TP_AVFORMAT_FUNCTIONS(X) \
  X(avformat_alloc_context)      \
  X(avformat_open_input)         \
  X(avformat_find_stream_info)   \
  X(avformat_close_input)        \
  X(av_find_input_format)        \
  X(av_find_best_stream)         \
  X(av_read_frame)
#define TP_AVCODEC_FUNCTIONS(X)    \
  X(avcodec_find_decoder)          \
  X(avcodec_get_name)              \
  X(avcodec_alloc_context3)        \
  X(avcodec_parameters_to_context) \
  X(avcodec_open2)                 \
  X(avcodec_free_context)          \
  X(avcodec_send_packet)           \
  X(avcodec_receive_frame)         \
  X(av_packet_alloc)               \
  X(av_packet_clone)               \
  X(av_packet_unref)               \
  X(av_packet_free)
#define TP_SWSCALE_FUNCTIONS(X) \
  X(sws_getCachedContext)       \
  X(sws_scale)                  \
  X(sws_freeContext)
#define TP_AVUTIL_FUNCTIONS(X) \
  X(av_strerror)               \
  X(av_frame_alloc)            \
  X(av_frame_free)             \
  X(av_frame_unref)            \
  X(av_dict_set)               \
  X(av_dict_set_int)           \
  X(av_dict_free)              \
  X(av_log_set_level)

// The functions, named and typed as FFmpeg's headers declare them: `ff.avcodec_open2(...)`.
class FfmpegLibraries {
 public:
  // Loaded once for the whole process, from any thread (the first caller waits for it); null
  // when a library or a function is missing, with the reason in `error`.
  static const FfmpegLibraries* Load(std::string* error = nullptr);

  // For code that runs only once Load has succeeded, such as the deleters of what it made.
  static const FfmpegLibraries& Loaded();

// NOLINTNEXTLINE(bugprone-macro-parentheses): a name to declare, not an expression
#define TP_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
  TP_AVFORMAT_FUNCTIONS(TP_FFMPEG_MEMBER)
  TP_AVCODEC_FUNCTIONS(TP_FFMPEG_MEMBER)
  TP_SWSCALE_FUNCTIONS(TP_FFMPEG_MEMBER)
  TP_AVUTIL_FUNCTIONS(TP_FFMPEG_MEMBER)
  TP_SWRESAMPLE_FUNCTIONS(TP_FFMPEG_MEMBER)
#undef TP_FFMPEG_MEMBER
};

}  // namespace codecs
