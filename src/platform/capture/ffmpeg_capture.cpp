#include "platform/capture/ffmpeg_capture.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/codecs/ffmpeg_libraries.h"
#include "platform/codecs/input_devices.h"

namespace capture {

namespace {

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  codecs::FfmpegLibraries::Loaded().av_strerror(code, text, sizeof text);
  return text;
}

struct FormatCloser {
  void operator()(AVFormatContext* f) const {
    codecs::FfmpegLibraries::Loaded().avformat_close_input(&f);
  }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const {
    codecs::FfmpegLibraries::Loaded().avcodec_free_context(&c);
  }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { codecs::FfmpegLibraries::Loaded().av_packet_free(&p); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { codecs::FfmpegLibraries::Loaded().av_frame_free(&f); }
};
struct ScalerFreer {
  void operator()(SwsContext* s) const { codecs::FfmpegLibraries::Loaded().sws_freeContext(s); }
};

int Interrupted(void* flag) {
  return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

// Beyond any camera; a stream claiming more is broken input, not a picture.
constexpr int kMaxSide = 8192;

}  // namespace

namespace {

// ---- workers still running, across every texture ----
std::mutex workersMutex;
std::condition_variable workersDone;
int workers = 0;

}  // namespace

// One Play's capture: it holds what it needs (the source, the log, the shared mailbox) and
// nothing of the texture, so the texture may stop or go without waiting for it.
class FfmpegCaptureTexture::Worker {
 public:
  Worker(FfmpegSource source, int width, int height, int fps, uint64_t play, Logger log,
         engine::MainThreadQueue::Poster poster, std::shared_ptr<Channel> channel)
      : source_(std::move(source)),
        width_(width),
        height_(height),
        fps_(fps),
        play_(play),
        log_(std::move(log)),
        poster_(std::move(poster)),
        channel_(std::move(channel)) {}

  // Starts the thread; `previous`, the last worker of the same input, is waited for first.
  static void Start(const std::shared_ptr<Worker>& worker, std::shared_ptr<Worker> previous) {
    {
      std::lock_guard lock(workersMutex);
      ++workers;
    }
    std::thread([worker, previous = std::move(previous)]() mutable {
      if (previous) previous->WaitUntilDone(*worker);
      previous.reset();
      worker->Run();
      worker->MarkDone();
      std::lock_guard lock(workersMutex);
      --workers;
      workersDone.notify_all();
    }).detach();
  }

  // Tells it to stop, waking it from any pause. Set under the lock its waits check it under:
  // a notice between the check and the sleep would otherwise be lost.
  void Wake() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
  }

 private:
  void Run();
  void Log(std::string line) {
    if (log_) poster_.Post([log = log_, line = std::move(line)] { log(line); });
  }
  // Waits up to `seconds` unless told to stop; false once told to stop.
  bool Pause(double seconds) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                              [this] { return stop_.load(); });
  }
  void MarkDone() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
  }
  // Until this worker has let go of the device, or `successor` is told to stop.
  void WaitUntilDone(Worker& successor) {
    while (!successor.stop_) {
      std::unique_lock lock(mutex_);
      if (changed_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; })) return;
    }
  }

  FfmpegSource source_;
  int width_, height_, fps_;
  uint64_t play_;
  Logger log_;
  engine::MainThreadQueue::Poster poster_;
  std::shared_ptr<Channel> channel_;
  std::atomic<bool> stop_{false};
  bool done_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
};

namespace {

// The last worker started for each input, which the next one of it waits for.
std::mutex lastMutex;
std::map<std::string, std::weak_ptr<FfmpegCaptureTexture::Worker>> lastWorkers;

}  // namespace

FfmpegCaptureTexture::FfmpegCaptureTexture(FfmpegSource source, int width, int height, int fps,
                                           Logger log, engine::MainThreadQueue::Poster poster)
    : CaptureTexture(source.name, width, height, fps),
      source_(std::move(source)),
      log_(std::move(log)),
      poster_(std::move(poster)) {}

FfmpegCaptureTexture::~FfmpegCaptureTexture() {
  Stop();
}

void FfmpegCaptureTexture::Play() {
  if (playing_) return;
  playing_ = true;
  if (source_.format.empty()) {
    Log("camera " + deviceName() + ": no such camera");
    return;
  }
  worker_ = std::make_shared<Worker>(source_, requestedWidth(), requestedHeight(), requestedFps(),
                                     ++play_, log_, poster_, channel_);
  std::shared_ptr<Worker> previous;
  {
    std::lock_guard lock(lastMutex);
    auto& last = lastWorkers[source_.format + " " + source_.url];
    previous = last.lock();
    last = worker_;
  }
  Worker::Start(worker_, std::move(previous));
}

void FfmpegCaptureTexture::Stop() {
  playing_ = false;
  if (worker_) worker_->Wake();
  worker_.reset();
}

void FfmpegCaptureTexture::Update() {
  auto next = channel_->mailbox.Take();
  if (!next) return;
  // A stopped worker's last picture is not shown after the stop.
  if (!playing_ || next->play != play_) {
    channel_->spare.Put(std::move(*next));
    return;
  }
  // The picture shown until now goes back to the worker to be written over: no allocation of
  // a whole frame (8 MB at 1080 x 1920) each time.
  channel_->spare.Put(std::exchange(frame_, std::move(*next)));
  ++version_;
}

unsigned long long FfmpegCaptureTexture::deliveredFrames() const {
  return channel_->mailbox.version();
}

int FfmpegCaptureTexture::RunningWorkers() {
  std::lock_guard lock(workersMutex);
  return workers;
}

bool FfmpegCaptureTexture::WaitForWorkers(double seconds) {
  std::unique_lock lock(workersMutex);
  return workersDone.wait_for(lock, std::chrono::duration<double>(seconds),
                              [] { return workers == 0; });
}

void FfmpegCaptureTexture::Log(std::string line) {
  if (!log_) return;
  poster_.Post([log = log_, line = std::move(line)] { log(line); });
}

void FfmpegCaptureTexture::Worker::Run() {
  const std::string who = "camera " + source_.name + ": ";
  std::string error;
  if (!codecs::InputDevices::Load(&error)) return Log(who + "no input devices: " + error);
  const codecs::FfmpegLibraries* libraries = codecs::FfmpegLibraries::Load(&error);
  if (!libraries) return Log(who + "cannot load FFmpeg: " + error);
  const codecs::FfmpegLibraries& ff = *libraries;
  const AVInputFormat* input = ff.av_find_input_format(source_.format.c_str());
  if (!input) {
    Log(who + "FFmpeg has no input format '" + source_.format + "'");
    return;
  }
  // The nearest mode to the request: video4linux2 adjusts a size it does not have to its
  // closest one; a device that refuses the request outright is opened in its own mode.
  std::string size = std::to_string(width_) + "x" + std::to_string(height_);
  std::string rate = std::to_string(fps_);
  const std::vector<std::vector<std::pair<const char*, std::string>>> attempts = {
      {{"video_size", size}, {"framerate", rate}}, {{"video_size", size}}, {}};
  std::unique_ptr<AVFormatContext, FormatCloser> format;
  int rc = 0;
  for (auto& options : attempts) {
    AVFormatContext* raw = ff.avformat_alloc_context();
    if (!raw) return Log(who + "out of memory");
    raw->interrupt_callback = {&Interrupted, &stop_};
    raw->flags |= AVFMT_FLAG_NONBLOCK;
    AVDictionary* dict = nullptr;
    if (source_.format != "lavfi") {
      for (auto& [key, value] : options)
        codecs::FfmpegLibraries::Loaded().av_dict_set(&dict, key, value.c_str(), 0);
    }
    rc = ff.avformat_open_input(&raw, source_.url.c_str(), input, &dict);
    codecs::FfmpegLibraries::Loaded().av_dict_free(&dict);
    if (rc >= 0) {
      format.reset(raw);
      break;
    }
    if (stop_) return;
    if (source_.format == "lavfi") break;
  }
  if (!format) return Log(who + "cannot open " + source_.url + " (" + ErrorText(rc) + ")");
  if ((rc = ff.avformat_find_stream_info(format.get(), nullptr)) < 0) {
    if (!stop_) Log(who + "cannot read " + source_.url + " (" + ErrorText(rc) + ")");
    return;
  }
  const AVCodec* codec = nullptr;
  int stream = ff.av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) return Log(who + source_.url + " has no picture to decode");
  std::unique_ptr<AVCodecContext, CodecFreer> decoder(ff.avcodec_alloc_context3(codec));
  AVStream* video = format->streams[stream];
  if (decoder) decoder->max_pixels = static_cast<int64_t>(kMaxSide) * kMaxSide;
  if (!decoder || ff.avcodec_parameters_to_context(decoder.get(), video->codecpar) < 0 ||
      (rc = ff.avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
    return Log(who + "cannot decode " + source_.url + " (" + ErrorText(rc) + ")");
  }
  std::unique_ptr<AVPacket, PacketFreer> packet(ff.av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFreer> picture(codecs::FfmpegLibraries::Loaded().av_frame_alloc());
  std::unique_ptr<SwsContext, ScalerFreer> scaler;
  if (!packet || !picture) return Log(who + "out of memory");

  // Inputs that are not live (test sources, files) would run as fast as they decode; each
  // frame waits for its time, which a live camera has reached already.
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> start;
  double tb = av_q2d(video->time_base);
  auto deliver = [&](AVFrame& f) -> bool {
    if (f.width <= 0 || f.height <= 0 || f.width > kMaxSide || f.height > kMaxSide) return true;
    int64_t pts = f.best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE && tb > 0) {
      double at = static_cast<double>(pts) * tb;
      if (!start)
        start = Clock::now() -
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at));
      double ahead = std::chrono::duration<double>(*start +
                                                   std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(at)) -
                                                   Clock::now())
                         .count();
      if (ahead > 0 && !Pause(std::min(ahead, 1.0))) return false;
    }
    scaler.reset(ff.sws_getCachedContext(scaler.release(), f.width, f.height,
                                         static_cast<AVPixelFormat>(f.format), f.width, f.height,
                                         AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) return true;
    Frame out = channel_->spare.Take().value_or(Frame{});
    out.width = f.width;
    out.height = f.height;
    out.pixels.resize(static_cast<size_t>(f.width) * f.height * 4);
    // Rows from the top, as they are drawn: uploaded and copied to the window unflipped.
    uint8_t* dst[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {f.width * 4, 0, 0, 0};
    ff.sws_scale(scaler.get(), f.data, f.linesize, 0, f.height, dst, dstStride);
    out.play = play_;
    channel_->mailbox.Put(std::move(out));
    return true;
  };

  while (!stop_) {
    rc = ff.av_read_frame(format.get(), packet.get());
    if (rc == AVERROR(EAGAIN)) {
      if (!Pause(0.004)) break;
      continue;
    }
    if (rc < 0) {
      if (!stop_) Log(who + "stopped delivering (" + ErrorText(rc) + ")");
      break;
    }
    if (packet->stream_index == stream &&
        ff.avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
      while (ff.avcodec_receive_frame(decoder.get(), picture.get()) >= 0) {
        bool go = deliver(*picture);
        codecs::FfmpegLibraries::Loaded().av_frame_unref(picture.get());
        if (!go) break;
      }
    }
    ff.av_packet_unref(packet.get());
  }
}

}  // namespace capture
