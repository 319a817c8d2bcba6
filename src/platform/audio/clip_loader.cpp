#include "platform/audio/clip_loader.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

namespace audio {
namespace {

struct StreamDeleter {
  void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};
struct WavBufferDeleter {
  void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};

// SDL's WAV reading and sample conversion keep process-wide state that is not safe to use from
// several threads at once, and scene loads decode their assets on several: one clip at a time.
std::mutex& SdlAudioLock() {
  static std::mutex lock;
  return lock;
}

// SDL keeps its error text per thread and frees it only for threads it made itself: the scene
// loader's threads give theirs back when they end, or the leak checker fails the run.
struct SdlThreadState {
  ~SdlThreadState() { SDL_TLSCleanup(); }
};
thread_local SdlThreadState sdlThreadState;

std::string SdlReason(const char* what) {
  return std::string(what) + " (" + SDL_GetError() + ")";
}

// Converts any SDL sample layout to interleaved floats of `outChannels` at `outRate` (the
// mixer's format unless told otherwise); SDL's stream does the channel mapping and the
// resampling. Returns "" and fills `out`, or the reason it failed.
std::string Convert(const void* data, size_t bytes, SDL_AudioFormat format, int channels, int rate,
                    std::vector<float>& out, int outChannels = kChannels,
                    int outRate = kSampleRate) {
  std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
      SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS,
                         static_cast<Uint8>(outChannels), outRate));
  if (!stream) return SdlReason("cannot convert samples");
  // SDL counts bytes in int: feed big inputs in whole-frame pieces.
  const auto* in = static_cast<const Uint8*>(data);
  const size_t frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * static_cast<size_t>(channels);
  const size_t piece = (size_t{1} << 24) / frameBytes * frameBytes;
  for (size_t done = 0; done < bytes;) {
    const size_t n = std::min(piece, bytes - done);
    if (SDL_AudioStreamPut(stream.get(), in + done, static_cast<int>(n)) != 0) {
      return SdlReason("cannot convert samples");
    }
    done += n;
  }
  // SDL 2's resampler holds back the tail of its input even after a flush: push silence
  // behind the sound, then cut the output to the length the input has at the output's rate.
  const size_t inFrames = bytes / frameBytes;
  const auto wantFrames = static_cast<size_t>(
      std::llround(static_cast<double>(inFrames) * outRate / static_cast<double>(rate)));
  if (rate != outRate) {
    const std::vector<Uint8> silence(4096 * frameBytes, format == AUDIO_U8 ? 0x80 : 0);
    if (SDL_AudioStreamPut(stream.get(), silence.data(), static_cast<int>(silence.size())) != 0) {
      return SdlReason("cannot convert samples");
    }
  }
  if (SDL_AudioStreamFlush(stream.get()) != 0) return SdlReason("cannot convert samples");
  out.assign(static_cast<size_t>(SDL_AudioStreamAvailable(stream.get())) / sizeof(float), 0.0f);
  size_t got = 0;
  while (got < out.size()) {
    const int n = SDL_AudioStreamGet(stream.get(), out.data() + got,
                                     static_cast<int>((out.size() - got) * sizeof(float)));
    if (n < 0) return SdlReason("cannot convert samples");
    if (n == 0) break;
    got += static_cast<size_t>(n) / sizeof(float);
  }
  const auto frameFloats = static_cast<size_t>(outChannels);
  out.resize(std::min(got / frameFloats, wantFrames) * frameFloats);
  return {};
}

std::string RateProblem(int rate) {
  if (rate >= kMinSampleRate && rate <= kMaxSampleRate) return {};
  return "sample rate " + std::to_string(rate) + " out of " + std::to_string(kMinSampleRate) +
         ".." + std::to_string(kMaxSampleRate);
}

ClipResult Failure(std::string where, const std::string& reason) {
  return ClipResult{nullptr, std::move(where) + ": " + reason};
}

ClipResult Decode(const std::filesystem::path& path, std::string name) {
  const std::string where = path.string();
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return Failure(where, "no such file");
  if (!std::filesystem::is_regular_file(status)) return Failure(where, "not a regular file");

  std::ifstream file(path, std::ios::binary);
  if (!file) return Failure(where, "cannot open (" + std::generic_category().message(errno) + ")");
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return Failure(where, "read failed");
  if (bytes.empty()) return Failure(where, "empty file, not a WAV file");
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Failure(where, "file over 2 GiB");

  // Parsed from memory so SDL never sees the path (no second open, no encoding surprises).
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Failure(where, SdlReason("cannot read"));
  SDL_AudioSpec wavFormat{};
  Uint8* raw = nullptr;
  Uint32 rawBytes = 0;
  if (!SDL_LoadWAV_RW(rw, /*freesrc=*/1, &wavFormat, &raw, &rawBytes)) {
    return Failure(where, SdlReason("not a valid WAV file"));
  }
  std::unique_ptr<Uint8, WavBufferDeleter> owned(raw);
  if (wavFormat.channels < 1 || wavFormat.channels > 2) {
    return Failure(where,
                   std::to_string(wavFormat.channels) + " channels, expected mono or stereo");
  }
  if (rawBytes == 0) return Failure(where, "WAV file holds no samples");
  if (auto problem = RateProblem(wavFormat.freq); !problem.empty()) return Failure(where, problem);

  auto clip = std::make_shared<Clip>();
  clip->name = name.empty() ? path.stem().string() : std::move(name);
  const std::string reason =
      Convert(raw, rawBytes, wavFormat.format, wavFormat.channels, wavFormat.freq, clip->samples);
  if (!reason.empty()) return Failure(where, reason);
  if (clip->samples.empty()) return Failure(where, "WAV file holds no whole sample frame");
  return ClipResult{std::move(clip), {}};
}

// Ogg files are told by their first bytes, whatever their name says.
bool IsOgg(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  char magic[4] = {};
  return file.read(magic, sizeof magic) && std::string_view(magic, sizeof magic) == "OggS";
}

ClipResult OpenStreamed(const std::filesystem::path& path, std::string name) {
  std::string error;
  auto stream = Stream::Open(path, error);
  if (!stream) return ClipResult{nullptr, error};
  auto clip = std::make_shared<Clip>();
  if (name.empty()) name = stream->title().empty() ? path.stem().string() : stream->title();
  clip->name = std::move(name);
  clip->stream = std::move(stream);
  return ClipResult{std::move(clip), {}};
}

}  // namespace

ClipResult LoadClip(const std::filesystem::path& path, std::string name) {
  try {
    if (IsOgg(path)) return OpenStreamed(path, std::move(name));
    std::lock_guard lock(SdlAudioLock());
    (void)&sdlThreadState;  // made on this thread, so it ends with it
    return Decode(path, std::move(name));
  } catch (const std::exception& e) {  // allocation failure on a huge file, path conversion
    return Failure(path.string(), e.what());
  }
}

ClipResult MakeClip(std::string name, std::span<const float> interleaved, int sampleRate,
                    int channels) {
  const std::string where = "clip " + name;
  if (auto problem = RateProblem(sampleRate); !problem.empty()) return Failure(where, problem);
  if (channels < 1 || channels > 8) {
    return Failure(where, std::to_string(channels) + " channels, expected 1 to 8");
  }
  if (interleaved.size() % static_cast<size_t>(channels) != 0) {
    return Failure(where, std::to_string(interleaved.size()) +
                              " samples do not make whole frames of " + std::to_string(channels) +
                              " channels");
  }
  auto clip = std::make_shared<Clip>();
  clip->name = std::move(name);
  if (sampleRate == kSampleRate && channels == kChannels) {
    clip->samples.assign(interleaved.begin(), interleaved.end());
  } else if (!interleaved.empty()) {
    std::lock_guard lock(SdlAudioLock());
    const std::string reason = Convert(interleaved.data(), interleaved.size_bytes(), AUDIO_F32SYS,
                                       channels, sampleRate, clip->samples);
    if (!reason.empty()) return Failure(where, reason);
  }
  return ClipResult{std::move(clip), {}};
}

bool ConvertSamples(std::span<const float> interleaved, int rate, int channels, int outRate,
                    int outChannels, std::vector<float>& out, std::string& error) {
  out.clear();
  if (rate < 1000 || outRate < 1000 || channels < 1 || outChannels < 1 || channels > 8 ||
      outChannels > 8 || interleaved.size() % static_cast<size_t>(channels) != 0) {
    error = "cannot convert " + std::to_string(channels) + " channels at " + std::to_string(rate) +
            " Hz to " + std::to_string(outChannels) + " at " + std::to_string(outRate) + " Hz";
    return false;
  }
  if (interleaved.empty()) return true;
  std::lock_guard lock(SdlAudioLock());
  error = Convert(interleaved.data(), interleaved.size_bytes(), AUDIO_F32SYS, channels, rate, out,
                  outChannels, outRate);
  return error.empty();
}

}  // namespace audio
