#include "platform/video/desktop_video_backend.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/audio/format.h"
#include "platform/audio/live_stream.h"
#include "platform/audio/media_file.h"
#include "platform/audio/mixer.h"
#include "platform/codecs/ffmpeg_libraries.h"

namespace video {

namespace {

using Clock = std::chrono::steady_clock;

// FFmpeg may read these and nothing else: no pipes, descriptors or concatenations of files.
constexpr const char* kProtocols = "file,http,https,tcp,tls,crypto,hls,data";
// What a stream from the network may open, for itself and for everything it names (an HLS
// playlist's segments and keys, a redirect): never a file of this machine.
constexpr const char* kNetworkProtocols = "http,https,tcp,tls,crypto";
constexpr size_t kMaxPackets = 240;
constexpr double kSoundSeconds = 1.0;
constexpr double kEarly = 0.005;  // a picture this close to its time is shown now
// Beyond any video a family has: a stream claiming more is broken or hostile, and the decoder
// is held to it before it allocates a picture of that size.
constexpr int kMaxSide = 8192;
constexpr int64_t kMaxPixels = 8192LL * 4320;

// ---- worker threads still running, across every backend ----
std::mutex workersMutex;
std::condition_variable workersDone;
int workers = 0;

struct WorkerCount {
  WorkerCount() {
    std::lock_guard lock(workersMutex);
    ++workers;
  }
  ~WorkerCount() {
    std::lock_guard lock(workersMutex);
    --workers;
    workersDone.notify_all();
  }
};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  codecs::FfmpegLibraries::Loaded().av_strerror(code, text, sizeof text);
  return text;
}

bool IsNetwork(const std::string& url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

// What went wrong, in words a parent reading the log understands; FFmpeg's own text only
// where nothing plainer fits.
std::string Plainly(int code, double timeoutSeconds) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
  switch (code) {
    case AVERROR_EXIT:  // the time limit's interrupt
    case AVERROR(ETIMEDOUT):
      return std::string("the server sent nothing for ") + seconds + " s";
    case AVERROR_HTTP_NOT_FOUND:
      return "the server has no video at this address (404)";
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
    case AVERROR_HTTP_OTHER_4XX:
      return "the server refused to send the video";
    case AVERROR_HTTP_SERVER_ERROR:
      return "the server had a fault of its own (5xx)";
    case AVERROR(ECONNREFUSED):
      return "nothing answers at this address";
    case AVERROR(ENETUNREACH):
    case AVERROR(EHOSTUNREACH):
      return "the network does not reach the server";
    case AVERROR(ECONNRESET):
    case AVERROR(EPIPE):
      return "the connection broke off";
    case AVERROR(ENOENT):
      return "no such file";
    case AVERROR(EACCES):
      return "the file may not be read";
    case AVERROR_INVALIDDATA:
      return "it is not a video this player can play";
    case AVERROR_PROTOCOL_NOT_FOUND:
      return "it is not an address this player can open";
    default: {
      std::string text = AvError(code);
      if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      return text;
    }
  }
}

struct Picture {
  double pts = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// What a session's threads and its main-thread side share; the last one out frees it.
struct Core {
  std::atomic<bool> abort{false};
  std::atomic<int64_t> deadline{0};  // steady-clock nanoseconds; 0 for none
  double timeout = 10;

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<AVPacket*> packets;
  bool packetsEnd = false;
  std::deque<Picture> pictures;
  size_t maxPictures = 3;
  // Buffers of pictures shown or passed over, for the next ones to be converted into.
  std::vector<std::vector<uint8_t>> spare;
  // The window pixels the picture is shown over (0 x 0 until it is drawn).
  int shownWidth = 0;
  int shownHeight = 0;
  bool readerDone = false;
  bool pictureDone = false;
  bool hasSound = false;
  bool soundStarted = false;
  double soundStart = 0;
  std::string failure;

  std::shared_ptr<audio::LiveStream> sound;

  ~Core() {
    for (AVPacket* p : packets) codecs::FfmpegLibraries::Loaded().av_packet_free(&p);
  }

  void Fail(std::string why) {
    std::lock_guard lock(mutex);
    if (failure.empty()) failure = std::move(why);
  }
  // Arms the time limit for the blocking call that follows.
  void Arm() {
    deadline = (Clock::now().time_since_epoch() +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout)))
                   .count();
  }
  static int Interrupt(void* self) {
    auto* core = static_cast<Core*>(self);
    if (core->abort) return 1;
    int64_t due = core->deadline;
    return due != 0 && Clock::now().time_since_epoch().count() > due ? 1 : 0;
  }
};

struct FormatCloser {
  void operator()(AVFormatContext* f) const {
    codecs::FfmpegLibraries::Loaded().avformat_close_input(&f);
  }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const {
    codecs::FfmpegLibraries::Loaded().avcodec_free_context(&c);
  }
};
struct SwrCloser {
  void operator()(SwrContext* s) const { codecs::FfmpegLibraries::Loaded().swr_free(&s); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { codecs::FfmpegLibraries::Loaded().av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { codecs::FfmpegLibraries::Loaded().av_packet_free(&p); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Resampler = std::unique_ptr<SwrContext, SwrCloser>;
using Frame = std::unique_ptr<AVFrame, FrameCloser>;
using Packet = std::unique_ptr<AVPacket, PacketCloser>;

int LinesFor(Quality q) {
  return q == Quality::Standard ? 480 : q == Quality::HD ? 720 : 1080;
}

Codec OpenDecoder(AVStream* stream, int threads, std::string& error) {
  const codecs::FfmpegLibraries& ff = codecs::FfmpegLibraries::Loaded();
  const AVCodec* codec = ff.avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) {
    error = "no decoder for " + std::string(ff.avcodec_get_name(stream->codecpar->codec_id));
    return nullptr;
  }
  Codec ctx(ff.avcodec_alloc_context3(codec));
  if (!ctx || ff.avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) {
    error = "cannot set up the decoder";
    return nullptr;
  }
  ctx->thread_count = threads;
  // Whole pictures a thread each: slices split one picture across threads, which gains little
  // at two threads and shares the decoder's per-slice buffers between them.
  ctx->thread_type = FF_THREAD_FRAME;
  ctx->max_pixels = kMaxPixels;  // the decoder refuses a bigger frame before allocating it
  ctx->pkt_timebase = stream->time_base;
  if (int r = ff.avcodec_open2(ctx.get(), codec, nullptr); r < 0) {
    error = "cannot open the decoder: " + AvError(r);
    return nullptr;
  }
  return ctx;
}

// ---- the picture thread: packets in, RGBA pictures out ----
void DecodePictures(std::shared_ptr<Core> core, Codec ctx, AVRational timeBase, double start,
                    int lines) {
  const codecs::FfmpegLibraries& ff = codecs::FfmpegLibraries::Loaded();
  Frame frame(codecs::FfmpegLibraries::Loaded().av_frame_alloc());
  SwsContext* sws = nullptr;
  // The source picture the scaler is set up for: a stream may change its size or pixel format
  // at any frame (an HLS variant, a splice), and rows read at the old width are garbage.
  // The picture is converted at the size it is shown at, in the window's own pixel order
  // (BGRA), so it is copied to the window unscaled and unconverted; a shown size whose shape is not
  // the stream's (the stream changed) waits for the next drawing.
  int inW = 0, inH = 0, inFormat = -1;
  int outW = 0, outH = 0;
  auto emit = [&](AVFrame* f) {
    if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide) return;
    int wantW = 0, wantH = 0;
    Picture picture;
    {
      std::lock_guard lock(core->mutex);
      wantW = core->shownWidth;
      wantH = core->shownHeight;
      if (!core->spare.empty()) {
        picture.rgba = std::move(core->spare.back());
        core->spare.pop_back();
      }
    }
    double shape = static_cast<double>(f->width) / f->height;
    bool fits = wantW > 0 && wantH > 0 && wantW <= kMaxSide && wantH <= kMaxSide &&
                std::abs(static_cast<double>(wantW) / wantH / shape - 1) < 0.02;
    if (!fits) {
      wantH = std::min(f->height, lines);
      wantW = std::clamp(static_cast<int>(static_cast<int64_t>(f->width) * wantH / f->height) & ~1,
                         2, kMaxSide);
    }
    if (!sws || f->width != inW || f->height != inH || f->format != inFormat || wantW != outW ||
        wantH != outH) {
      outW = wantW;
      outH = wantH;
      sws = ff.sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                    outW, outH, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                    nullptr);
      inW = f->width;
      inH = f->height;
      inFormat = f->format;
      if (!sws) return;
    }
    int64_t ts = f->best_effort_timestamp;
    picture.pts = ts == AV_NOPTS_VALUE ? 0 : static_cast<double>(ts) * av_q2d(timeBase) - start;
    picture.width = outW;
    picture.height = outH;
    picture.rgba.resize(static_cast<size_t>(outW) * outH * 4);
    uint8_t* dst[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
    int stride[4] = {outW * 4, 0, 0, 0};
    ff.sws_scale(sws, f->data, f->linesize, 0, f->height, dst, stride);
    std::unique_lock lock(core->mutex);
    core->changed.wait(lock,
                       [&] { return core->abort || core->pictures.size() < core->maxPictures; });
    if (core->abort) return;
    core->pictures.push_back(std::move(picture));
  };
  bool flushed = false;
  while (!core->abort && !flushed) {
    AVPacket* packet = nullptr;
    {
      std::unique_lock lock(core->mutex);
      core->changed.wait(lock,
                         [&] { return core->abort || !core->packets.empty() || core->packetsEnd; });
      if (core->abort) break;
      if (!core->packets.empty()) {
        packet = core->packets.front();
        core->packets.pop_front();
        core->changed.notify_all();
      }
    }
    // A broken packet is skipped; the next key frame picks the picture up again.
    ff.avcodec_send_packet(ctx.get(), packet);
    flushed = packet == nullptr;
    ff.av_packet_free(&packet);
    while (!core->abort && ff.avcodec_receive_frame(ctx.get(), frame.get()) == 0) {
      emit(frame.get());
      codecs::FfmpegLibraries::Loaded().av_frame_unref(frame.get());
    }
  }
  ff.sws_freeContext(sws);
  std::lock_guard lock(core->mutex);
  core->pictureDone = true;
  core->changed.notify_all();
}

// ---- the reader thread: opens the URL, demuxes, decodes and resamples the sound ----
class Reader {
 public:
  Reader(std::shared_ptr<Core> core, std::string url, Quality quality,
         DesktopVideoBackend::Settings settings)
      : core_(std::move(core)),
        url_(std::move(url)),
        quality_(quality),
        settings_(std::move(settings)) {}

  void Run() {
    std::string why;
    if (!codecs::FfmpegLibraries::Load(&why)) {
      core_->Fail("video: cannot play " + url_ + ": cannot load FFmpeg: " + why);
      Finish();
      return;
    }
    Format format = Open(why);
    if (!format) {
      core_->Fail("video: cannot play " + url_ + ": " + why);
      Finish();
      return;
    }
    Read(std::move(format));
    Finish();
  }

 private:
  std::string Locate() const {
    if (url_.find("://") != std::string::npos || url_.starts_with("/") || url_.starts_with("data:"))
      return url_;
    return (settings_.assets / url_).string();
  }

  Format OpenUrl(const std::string& url, std::string& why) {
    const codecs::FfmpegLibraries& ff = codecs::FfmpegLibraries::Loaded();
    AVFormatContext* raw = ff.avformat_alloc_context();
    if (!raw) {
      why = "out of memory";
      return nullptr;
    }
    raw->interrupt_callback = {&Core::Interrupt, core_.get()};
    AVDictionary* options = nullptr;
    // Set on the input, so FFmpeg holds every open the stream makes for itself to it.
    ff.av_dict_set(&options, "protocol_whitelist", IsNetwork(url) ? kNetworkProtocols : kProtocols,
                   0);
    ff.av_dict_set_int(&options, "rw_timeout",
                       static_cast<int64_t>(settings_.networkTimeoutSeconds * 1e6), 0);
    core_->Arm();
    int r = ff.avformat_open_input(&raw, url.c_str(), nullptr, &options);
    codecs::FfmpegLibraries::Loaded().av_dict_free(&options);
    if (r < 0) {
      why = core_->abort ? "stopped" : Plainly(r, core_->timeout);
      return nullptr;
    }
    Format format(raw);
    core_->Arm();
    if ((r = ff.avformat_find_stream_info(format.get(), nullptr)) < 0) {
      why = core_->abort ? "stopped" : Plainly(r, core_->timeout);
      return nullptr;
    }
    return format;
  }

  Format Open(std::string& why) {
    std::string located = Locate();
    const bool file = located.starts_with("file:") ||
                      (located.find("://") == std::string::npos && !located.starts_with("data:"));
    if (file) {
      // Checked without blocking first: FFmpeg's own open of a pipe would wait for a writer.
      std::string_view path(located);
      if (path.starts_with("file:")) path.remove_prefix(5);
      if (audio::MediaFile::Open(std::string(path), why)) why.clear();
      if (!why.empty()) return nullptr;
    }
    Format format = OpenUrl(located, why);
    bool page = IsNetwork(url_);
    if (format || !page || !settings_.useResolver || core_->abort) return format;
    // A page of a video site, not a media file: ask the resolver for the media URL.
    std::string error;
    auto media = settings_.resolver.Resolve(url_, quality_, core_->abort, error);
    if (!media) {
      why += "; " + error;
      return nullptr;
    }
    return OpenUrl(*media, why);
  }

  void Read(Format format) {
    const codecs::FfmpegLibraries& ff = codecs::FfmpegLibraries::Loaded();
    AVFormatContext* f = format.get();
    int videoIndex = ff.av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0) {
      core_->Fail("video: cannot play " + url_ + ": it has no picture");
      return;
    }
    std::string why;
    AVStream* videoStream = f->streams[videoIndex];
    // Up to 720p one thread keeps up and costs the least: a second one's hand-overs cost more
    // than it saves (measured against mpv on the bundled 720p video: 1.05 against 1.16 times
    // its CPU). Bigger pictures take two, so a slower machine still keeps their pace.
    const int64_t pixels =
        static_cast<int64_t>(videoStream->codecpar->width) * videoStream->codecpar->height;
    Codec video = OpenDecoder(videoStream, pixels > int64_t{1280} * 720 ? 2 : 1, why);
    if (!video) {
      core_->Fail("video: cannot play " + url_ + ": " + why);
      return;
    }
    double start = f->start_time == AV_NOPTS_VALUE ? 0 : f->start_time / double(AV_TIME_BASE);

    int soundIndex = core_->sound
                         ? ff.av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0)
                         : -1;
    Codec sound;
    Resampler resampler;
    AVRational soundBase{1, 1};
    if (soundIndex >= 0) {
      AVStream* s = f->streams[soundIndex];
      soundBase = s->time_base;
      sound = OpenDecoder(s, 1, why);
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      SwrContext* swr = nullptr;
      if (sound &&
          codecs::FfmpegLibraries::Loaded().swr_alloc_set_opts2(
              &swr, &stereo, AV_SAMPLE_FMT_FLT, audio::kSampleRate, &sound->ch_layout,
              sound->sample_fmt, sound->sample_rate, 0, nullptr) == 0 &&
          codecs::FfmpegLibraries::Loaded().swr_init(swr) == 0) {
        resampler.reset(swr);
      } else {
        codecs::FfmpegLibraries::Loaded().swr_free(&swr);
        sound.reset();  // plays silently on the wall clock rather than not at all
      }
    }
    {
      std::lock_guard lock(core_->mutex);
      core_->hasSound = sound != nullptr;
    }
    auto counted = std::make_shared<WorkerCount>();
    std::thread([counted, core = core_, ctx = std::move(video), base = videoStream->time_base,
                 start, lines = LinesFor(quality_)]() mutable {
      DecodePictures(std::move(core), std::move(ctx), base, start, lines);
    }).detach();

    Packet packet(ff.av_packet_alloc());
    Frame frame(ff.av_frame_alloc());
    double reached = 0;  // the latest time read, in seconds from the start
    int r = 0;
    while (!core_->abort) {
      core_->Arm();
      r = ff.av_read_frame(f, packet.get());
      // The end, a broken file or a lost connection all end the video here.
      if (r < 0) break;
      if (AVStream* s = f->streams[packet->stream_index]; packet->pts != AV_NOPTS_VALUE)
        reached =
            std::max(reached, static_cast<double>(packet->pts) * av_q2d(s->time_base) - start);
      if (packet->stream_index == videoIndex) {
        std::unique_lock lock(core_->mutex);
        core_->changed.wait(lock,
                            [&] { return core_->abort || core_->packets.size() < kMaxPackets; });
        if (core_->abort) break;
        core_->packets.push_back(ff.av_packet_clone(packet.get()));
        core_->changed.notify_all();
      } else if (sound && packet->stream_index == soundIndex) {
        DecodeSound(sound.get(), resampler.get(), packet.get(), frame.get(), soundBase, start);
      }
      ff.av_packet_unref(packet.get());
    }
    if (sound) DecodeSound(sound.get(), resampler.get(), nullptr, frame.get(), soundBase, start);
    if (!core_->abort) NoteAnEarlyEnd(r, reached, f->duration);
  }

  // A stream that breaks off after it started still ends (what was read is shown), but the log
  // says why it ended early: a lost connection, or a file cut short of its own stated length.
  void NoteAnEarlyEnd(int read, double reached, int64_t duration) {
    if (read != AVERROR_EOF) {
      core_->Fail("video: " + url_ + " broke off: " + Plainly(read, core_->timeout));
      return;
    }
    if (duration == AV_NOPTS_VALUE || duration <= 0) return;
    double length = static_cast<double>(duration) / AV_TIME_BASE;
    if (reached + 1.0 < length) {
      char text[96];
      std::snprintf(text, sizeof text, " broke off: it ends at %.1f s of its %.1f s", reached,
                    length);
      core_->Fail("video: " + url_ + text);
    }
  }

  void DecodeSound(AVCodecContext* ctx, SwrContext* swr, AVPacket* packet, AVFrame* frame,
                   AVRational base, double start) {
    const codecs::FfmpegLibraries& ff = codecs::FfmpegLibraries::Loaded();
    if (ff.avcodec_send_packet(ctx, packet) < 0) return;
    while (!core_->abort && ff.avcodec_receive_frame(ctx, frame) == 0) {
      int most = codecs::FfmpegLibraries::Loaded().swr_get_out_samples(swr, frame->nb_samples);
      samples_.resize(static_cast<size_t>(std::max(most, 0)) * audio::kChannels);
      auto* out = reinterpret_cast<uint8_t*>(samples_.data());
      int got = codecs::FfmpegLibraries::Loaded().swr_convert(
          swr, &out, most, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      if (got > 0) {
        {
          std::lock_guard lock(core_->mutex);
          if (!core_->soundStarted) {
            int64_t ts = frame->best_effort_timestamp;
            core_->soundStart =
                ts == AV_NOPTS_VALUE ? 0 : static_cast<double>(ts) * av_q2d(base) - start;
            core_->soundStarted = true;
          }
        }
        Push(std::span<const float>(samples_.data(), static_cast<size_t>(got) * 2));
      }
      codecs::FfmpegLibraries::Loaded().av_frame_unref(frame);
    }
  }

  // Waits for room in the live stream: the sound's pace is what holds the reader back.
  void Push(std::span<const float> samples) {
    while (!samples.empty() && !core_->abort) {
      size_t taken = core_->sound->Push(samples);
      samples = samples.subspan(taken * 2);
      if (!samples.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void Finish() {
    std::lock_guard lock(core_->mutex);
    core_->packetsEnd = true;
    core_->readerDone = true;
    // Without a picture thread (nothing opened) nothing else will say it is done.
    if (!core_->failure.empty()) core_->pictureDone = true;
    core_->changed.notify_all();
  }

  std::shared_ptr<Core> core_;
  std::string url_;
  Quality quality_;
  DesktopVideoBackend::Settings settings_;
  std::vector<float> samples_;
};

// ---- the main thread's side ----
class DesktopSession final : public VideoSession {
 public:
  DesktopSession(audio::Mixer* mixer, const std::string& url, Quality quality,
                 const DesktopVideoBackend::Settings& settings, SessionEvents events)
      : core_(std::make_shared<Core>()), url_(url), events_(std::move(events)) {
    core_->timeout = settings.networkTimeoutSeconds;
    core_->maxPictures = static_cast<size_t>(std::max(1, settings.frameQueue));
    if (mixer)
      core_->sound =
          mixer->CreateLiveStream(static_cast<size_t>(kSoundSeconds * audio::kSampleRate));
    auto reader = std::make_shared<Reader>(core_, url, quality, settings);
    auto counted = std::make_shared<WorkerCount>();
    std::thread([reader, counted] { reader->Run(); }).detach();
  }

  ~DesktopSession() override {
    core_->abort = true;
    {
      std::lock_guard lock(core_->mutex);
      core_->changed.notify_all();
    }
    if (core_->sound) core_->sound->Close();
  }

  void SetPaused(bool paused) override {
    paused_ = paused;
    if (core_->sound) core_->sound->SetPaused(paused);
  }
  bool paused() const override { return paused_; }
  std::shared_ptr<VideoPicture> picture() const override { return picture_; }

  void Update() override {
    auto now = Clock::now();
    if (started_ && !paused_) wall_ += std::chrono::duration<double>(now - lastUpdate_).count();
    lastUpdate_ = now;

    std::optional<Picture> next;
    std::string failure;
    bool ended = false;
    {
      std::lock_guard lock(core_->mutex);
      failure = core_->failure;
      if (picture_) std::tie(core_->shownWidth, core_->shownHeight) = picture_->shownSize();
      double clock = ClockLocked();
      auto take = [&] {
        if (next) core_->spare.push_back(std::move(next->rgba));
        next = std::move(core_->pictures.front());
        core_->pictures.pop_front();
      };
      if (!picture_ && !core_->pictures.empty()) take();
      while (!paused_ && !core_->pictures.empty() && core_->pictures.front().pts <= clock + kEarly)
        take();
      if (next) core_->changed.notify_all();
      ended = core_->readerDone && core_->pictureDone && core_->pictures.empty() &&
              (!core_->hasSound || core_->sound->BufferedFrames() == 0);
    }
    if (next) {
      if (!picture_) picture_ = std::make_shared<VideoPicture>();
      picture_->Show(next->width, next->height, next->rgba, true);
      {
        std::lock_guard lock(core_->mutex);
        if (core_->spare.size() < core_->maxPictures + 1)
          core_->spare.push_back(std::move(next->rgba));
      }
      shownPts_ = next->pts;
      if (!started_) {
        started_ = true;
        if (events_.started) events_.started();
      }
    }
    if (!started_ && (!failure.empty() || ended) && !failedRaised_) {
      failedRaised_ = true;
      if (failure.empty()) failure = "video: cannot play " + url_ + ": nothing could be decoded";
      if (events_.failed) events_.failed(failure);
    }
    if (started_ && ended && !finishedRaised_) {
      finishedRaised_ = true;
      if (!failure.empty() && events_.failed) events_.failed(failure);
      if (events_.finished) events_.finished();
    }
  }

  // Paused, nothing comes; before the first picture, while the reader is behind or the sound
  // has not begun, the next Update looks again.
  double NextPictureIn() const override {
    if (started_ && paused_) return engine::kNothingDue;
    std::lock_guard lock(core_->mutex);
    if (!started_ || core_->pictures.empty() || (core_->hasSound && !core_->soundStarted)) return 0;
    double clock = core_->hasSound
                       ? ClockLocked()
                       : wall_ + std::chrono::duration<double>(Clock::now() - lastUpdate_).count();
    return std::max(0.0, core_->pictures.front().pts - kEarly - clock);
  }

  // The time the pictures follow: the sound heard so far, or the wall clock without sound.
  double ClockLocked() const {
    if (core_->hasSound) {
      if (!core_->soundStarted) return shownPts_;
      return core_->soundStart + core_->sound->PlayedSeconds();
    }
    return wall_;
  }

  double shownPts() const { return shownPts_; }

 private:
  std::shared_ptr<Core> core_;
  std::string url_;
  SessionEvents events_;
  std::shared_ptr<VideoPicture> picture_;
  bool paused_ = false;
  bool started_ = false;
  bool finishedRaised_ = false;
  bool failedRaised_ = false;
  double wall_ = 0;
  double shownPts_ = 0;
  Clock::time_point lastUpdate_ = Clock::now();
};

}  // namespace

DesktopVideoBackend::DesktopVideoBackend(audio::Mixer* mixer, Settings settings)
    : mixer_(mixer), settings_(std::move(settings)) {}

DesktopVideoBackend::~DesktopVideoBackend() {
  // Threads of closed sessions hold no reference to the backend; give them a moment so the
  // process does not end under a decoder.
  WaitForWorkers(1);
}

std::unique_ptr<VideoSession> DesktopVideoBackend::Open(const std::string& url, Quality quality,
                                                        SessionEvents events) {
  return std::make_unique<DesktopSession>(mixer_, url, quality, settings_, std::move(events));
}

void DesktopVideoBackend::Prepare() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto counted = std::make_shared<WorkerCount>();
    // A failure here is said by the Open that needs the libraries.
    std::thread([counted] { codecs::FfmpegLibraries::Load(); }).detach();
  });
}

int DesktopVideoBackend::RunningWorkers() {
  std::lock_guard lock(workersMutex);
  return workers;
}

bool DesktopVideoBackend::WaitForWorkers(double seconds) {
  std::unique_lock lock(workersMutex);
  return workersDone.wait_for(lock, std::chrono::duration<double>(seconds),
                              [] { return workers == 0; });
}

}  // namespace video
