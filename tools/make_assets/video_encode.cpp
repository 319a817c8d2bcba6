// Encoding a drawn video with FFmpeg: VP9 pictures and Opus sound muxed into WebM, written to
// a temporary file and moved into place, so a failed run never leaves half a video behind.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

#include "loudness.h"
#include "png_file.h"
#include "video_clips.h"

namespace tinyphone::assets {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Owns what FFmpeg allocates for one encode, so each early return in EncodeVideo cleans up through
// the destructor. The two streams belong to the format context and go with it, which is why they
// are not freed here.
struct Output {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* soundStream = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* samples = nullptr;
  AVPacket* packet = nullptr;
  // True only while format->pb holds a file opened by avio_open. avformat_free_context does not
  // close that file, so the destructor has to do it first.
  bool open = false;
  ~Output() {
    av_packet_free(&packet);
    av_frame_free(&samples);
    av_frame_free(&picture);
    sws_freeContext(sws);
    avcodec_free_context(&sound);
    avcodec_free_context(&video);
    if (format) {
      if (open) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

// Sends a frame (or null to flush) and writes every packet that comes out.
int Encode(Output& o, AVCodecContext* ctx, AVStream* stream, AVFrame* frame) {
  int r = avcodec_send_frame(ctx, frame);
  if (r < 0) return r;
  while ((r = avcodec_receive_packet(ctx, o.packet)) == 0) {
    // The muxer may choose its own time base when the header is written, so timestamps are
    // converted from encoder units. With a stream base of 1/1000, picture 1 at 24 fps goes from 1
    // to 42.
    av_packet_rescale_ts(o.packet, ctx->time_base, stream->time_base);
    o.packet->stream_index = stream->index;
    if ((r = av_interleaved_write_frame(o.format, o.packet)) < 0) return r;
  }
  // EAGAIN means the encoder wants more input and EOF that a flush is complete; both are normal
  // ends of the loop.
  return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
}

}  // namespace

std::string EncodeVideo(const VideoJob& job, const std::filesystem::path& path,
                        const std::filesystem::path& still) {
  av_log_set_level(AV_LOG_ERROR);
  std::string where = path.string() + ": ";
  std::filesystem::path temporary = path;
  temporary += ".part";
  // The sound is made and levelled first: a tune that cannot be levelled leaves no file behind.
  std::vector<float> mono = job.sound ? job.sound() : std::vector<float>{};
  int frames = static_cast<int>(std::lround(job.seconds * static_cast<float>(job.fps)));
  int stillFrame = static_cast<int>(std::lround(job.stillAt * static_cast<float>(job.fps)));
  // Cuts the tune or pads it with silence to the length of the pictures: 2.5 seconds at 24 fps is
  // 60 frames and 120000 samples. This comes before levelling, so loudness is measured on what
  // will be heard.
  mono.resize(static_cast<size_t>(static_cast<double>(frames) / job.fps * 48000), 0.0f);
  if (job.loudness) {
    if (auto e = NormalizeLoudness(mono, 48000, *job.loudness); !e.empty()) return where + e;
  }
  Output o;
  // The container is named outright because the .part ending says nothing about the format.
  int r = avformat_alloc_output_context2(&o.format, nullptr, "webm", temporary.c_str());
  if (r < 0) return where + "cannot make a WebM file: " + AvError(r);

  const AVCodec* vp9 = avcodec_find_encoder_by_name("libvpx-vp9");
  const AVCodec* opus = avcodec_find_encoder_by_name("libopus");
  if (!vp9 || !opus) return where + "FFmpeg lacks the libvpx-vp9 or libopus encoder";
  o.video = avcodec_alloc_context3(vp9);
  o.video->width = job.width;
  o.video->height = job.height;
  o.video->time_base = {1, job.fps};
  o.video->framerate = {job.fps, 1};
  o.video->pix_fmt = AV_PIX_FMT_YUV420P;
  o.video->gop_size = job.fps * 2;
  // With libvpx-vp9, a zero bit rate together with crf selects constant quality; a nonzero one
  // would cap the rate.
  o.video->bit_rate = 0;
  av_opt_set(o.video->priv_data, "crf", "40", 0);
  av_opt_set(o.video->priv_data, "deadline", "good", 0);
  av_opt_set(o.video->priv_data, "cpu-used", "4", 0);
  av_opt_set(o.video->priv_data, "row-mt", "1", 0);
  o.sound = avcodec_alloc_context3(opus);
  o.sound->sample_rate = 48000;
  o.sound->sample_fmt = AV_SAMPLE_FMT_FLT;
  o.sound->bit_rate = 64000;
  o.sound->time_base = {1, 48000};
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&o.sound->ch_layout, &stereo);
  // This must be set before the encoders are opened, since that is when they produce the global
  // header data that the stream parameters then carry to the muxer.
  if (o.format->oformat->flags & AVFMT_GLOBALHEADER) {
    o.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    o.sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if ((r = avcodec_open2(o.video, vp9, nullptr)) < 0) return where + "VP9: " + AvError(r);
  if ((r = avcodec_open2(o.sound, opus, nullptr)) < 0) return where + "Opus: " + AvError(r);
  o.videoStream = avformat_new_stream(o.format, nullptr);
  o.soundStream = avformat_new_stream(o.format, nullptr);
  avcodec_parameters_from_context(o.videoStream->codecpar, o.video);
  avcodec_parameters_from_context(o.soundStream->codecpar, o.sound);
  o.videoStream->time_base = o.video->time_base;
  o.soundStream->time_base = o.sound->time_base;
  if ((r = avio_open(&o.format->pb, temporary.c_str(), AVIO_FLAG_WRITE)) < 0)
    return where + "cannot write: " + AvError(r);
  o.open = true;
  if ((r = avformat_write_header(o.format, nullptr)) < 0) return where + AvError(r);

  o.packet = av_packet_alloc();
  o.picture = av_frame_alloc();
  o.picture->format = AV_PIX_FMT_YUV420P;
  o.picture->width = job.width;
  o.picture->height = job.height;
  av_frame_get_buffer(o.picture, 0);
  o.samples = av_frame_alloc();
  o.samples->format = AV_SAMPLE_FMT_FLT;
  // The encoder sets frame_size when it is opened, so this buffer can't be sized any earlier.
  o.samples->nb_samples = o.sound->frame_size;
  o.samples->sample_rate = 48000;
  av_channel_layout_copy(&o.samples->ch_layout, &stereo);
  av_frame_get_buffer(o.samples, 0);
  o.sws = sws_getContext(job.width, job.height, AV_PIX_FMT_RGB24, job.width, job.height,
                         AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);

  int64_t soundAt = 0;
  // One buffer serves the whole video, so anything draw does not paint over stays from the picture
  // before.
  Frame frame{job.width, job.height, std::vector<uint8_t>(size_t(job.width) * job.height * 3)};
  for (int i = 0; i < frames; ++i) {
    job.draw(frame, static_cast<float>(i) / static_cast<float>(job.fps));
    if (i == stillFrame && !still.empty()) {
      // Filling with 255 makes the still opaque; the loop then overwrites only the three colour
      // bytes of each pixel.
      std::vector<uint8_t> rgba(size_t(job.width) * job.height * 4, 255);
      for (size_t p = 0; p < size_t(job.width) * job.height; ++p) {
        for (int c = 0; c < 3; ++c) rgba[p * 4 + c] = frame.rgb[p * 3 + c];
      }
      if (auto e = WritePng(still, job.width, job.height, rgba); !e.empty()) return e;
    }
    // The encoder may still hold a reference to the last picture's buffer, and this gives us a
    // separate one in that case.
    av_frame_make_writable(o.picture);
    const uint8_t* src[1] = {frame.rgb.data()};
    int stride[1] = {job.width * 3};
    sws_scale(o.sws, src, stride, 0, job.height, o.picture->data, o.picture->linesize);
    o.picture->pts = i;
    if ((r = Encode(o, o.video, o.videoStream, o.picture)) < 0) return where + "VP9: " + AvError(r);
    // Sound up to the end of this picture, in the encoder's frame size.
    int64_t until = static_cast<int64_t>(i + 1) * 48000 / job.fps;
    // Sound keeps pace with the pictures so that the muxer has little to hold back while
    // interleaving. At 24 fps the first picture ends at sample 2000; with 960-sample frames, two
    // are sent, and the remaining 80 samples wait for the next picture.
    while (soundAt + o.sound->frame_size <= until) {
      av_frame_make_writable(o.samples);
      auto* out = reinterpret_cast<float*>(o.samples->data[0]);
      for (int s = 0; s < o.sound->frame_size; ++s) {
        size_t at = static_cast<size_t>(soundAt + s);
        float v = at < mono.size() ? mono[at] : 0.0f;
        // The sample format is interleaved, so the mono value goes into a left and right pair in
        // the one data plane.
        out[2 * s] = out[2 * s + 1] = v;
      }
      o.samples->pts = soundAt;
      if ((r = Encode(o, o.sound, o.soundStream, o.samples)) < 0)
        return where + "Opus: " + AvError(r);
      soundAt += o.sound->frame_size;
    }
  }
  // Encoders hold frames back, so both are drained before the trailer is written; otherwise the
  // last packets would be lost.
  if ((r = Encode(o, o.video, o.videoStream, nullptr)) < 0) return where + AvError(r);
  if ((r = Encode(o, o.sound, o.soundStream, nullptr)) < 0) return where + AvError(r);
  if ((r = av_write_trailer(o.format)) < 0) return where + AvError(r);
  // Closing writes out buffered bytes, so it has to succeed the trailer and precede the rename.
  // Clearing open tells the destructor that the file is already closed.
  avio_closep(&o.format->pb);
  o.open = false;
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) return where + ec.message();
  return "";
}

}  // namespace tinyphone::assets
