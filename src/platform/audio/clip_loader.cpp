#include "platform/audio/clip_loader.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/audio/media_file.h"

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

// The longest sound kept whole, decoded at load: ten minutes, more than a song lasts (the
// app's own longest, the background loop, lasts 5 s), and 220 MiB in the mixer's format.
// Longer sounds are streamed from Ogg Vorbis instead.
constexpr double kMaxWholeSeconds = 600;
// The most of a WAV file's samples read at load: ten minutes of studio sound (96 kHz, 24 bits,
// stereo) take 198 MiB.
constexpr uint64_t kMaxWavBytes = 256ull << 20;
// Chunks walked before the data chunk: a real file has a handful (format, fact, list, cue).
constexpr int kMaxChunks = 64;

std::string Clock(double seconds) {
  const auto whole = static_cast<long long>(seconds);
  const long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
  char text[48];
  if (h > 0) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", m, s);
  }
  return text;
}

std::string LengthProblem(double seconds) {
  if (seconds <= kMaxWholeSeconds) return {};
  return "lasts " + Clock(seconds) + ", longer than the " + Clock(kMaxWholeSeconds) +
         " a sound kept whole may last (a longer one plays streamed from Ogg Vorbis)";
}

uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The chunks of a WAV file that SDL needs (format, fact and data), found by their headers
// alone and copied into one compact file in memory: sizes are checked before the samples are
// read, and nothing the file holds besides them is read at all.
std::string ReadWav(const MediaFile& file, std::vector<unsigned char>& wav) {
  const std::string invalid = "not a valid WAV file";
  unsigned char head[12];
  size_t got = 0;
  if (!file.ReadAt(0, head, sizeof head, got)) return "read failed";
  if (got < sizeof head || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    return invalid + " (no RIFF WAVE header)";
  }
  std::vector<unsigned char> format, fact;
  uint64_t at = 12;
  for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
    unsigned char header[8];
    if (!file.ReadAt(at, header, sizeof header, got)) return "read failed";
    if (got < sizeof header) break;
    const uint32_t length = Le32(header + 4);
    const uint64_t body = at + 8;
    const bool isFormat = std::memcmp(header, "fmt ", 4) == 0;
    const bool isFact = std::memcmp(header, "fact", 4) == 0;
    if (std::memcmp(header, "data", 4) == 0) {
      if (format.size() < 16) return invalid + " (no format chunk before the samples)";
      const uint64_t bytes = std::min<uint64_t>(length, file.size() - std::min(file.size(), body));
      const unsigned channels = Le16(format.data() + 2);
      const unsigned rate = Le32(format.data() + 4);
      // The fewest bits a frame of any supported encoding takes (4-bit ADPCM) bound its length
      // before the samples are read; the decoded length is checked again before converting.
      const unsigned bits = std::max<unsigned>(4, Le16(format.data() + 14));
      if (channels > 0 && rate > 0) {
        const double seconds = static_cast<double>(bytes) * 8 / (channels * bits) / rate;
        if (auto problem = LengthProblem(seconds); !problem.empty()) return problem;
      }
      if (bytes > kMaxWavBytes) {
        return std::to_string(bytes >> 20) + " MiB of samples, more than the " +
               std::to_string(kMaxWavBytes >> 20) + " MiB a sound may take";
      }
      auto put = [&](const char* tag, size_t n) {
        wav.insert(wav.end(), tag, tag + 4);
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<unsigned char>(n >> (8 * i)));
      };
      wav.assign(head, head + 12);
      for (auto [tag, chunk] : {std::pair{"fmt ", &format}, std::pair{"fact", &fact}}) {
        if (chunk->empty()) continue;
        put(tag, chunk->size());
        wav.insert(wav.end(), chunk->begin(), chunk->end());
        if (chunk->size() % 2) wav.push_back(0);
      }
      put("data", bytes);
      const size_t samplesAt = wav.size();
      wav.resize(samplesAt + bytes);
      if (!file.ReadAt(body, wav.data() + samplesAt, bytes, got) || got < bytes) {
        return "read failed";
      }
      const auto riff = static_cast<uint32_t>(wav.size() - 8);
      for (int i = 0; i < 4; ++i) wav[4 + i] = static_cast<unsigned char>(riff >> (8 * i));
      return {};
    }
    if (isFormat || isFact) {
      // A format chunk holds at most a few dozen bytes (an ADPCM coefficient table).
      if (length > 1024) return invalid + " (a " + std::to_string(length) + "-byte format chunk)";
      auto& into = isFormat ? format : fact;
      into.resize(length);
      if (!file.ReadAt(body, into.data(), length, got)) return "read failed";
      if (got < length) return invalid + " (cut short in its header)";
    }
    at = body + length + (length & 1);
  }
  return invalid + " (no samples chunk)";
}

ClipResult Decode(const std::filesystem::path& path, const MediaFile& file, std::string name) {
  const std::string where = path.string();
  if (file.size() == 0) return Failure(where, "empty file, not a WAV file");
  std::vector<unsigned char> bytes;
  if (auto problem = ReadWav(file, bytes); !problem.empty()) return Failure(where, problem);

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
  bytes = {};
  if (wavFormat.channels < 1 || wavFormat.channels > 2) {
    return Failure(where,
                   std::to_string(wavFormat.channels) + " channels, expected mono or stereo");
  }
  if (rawBytes == 0) return Failure(where, "WAV file holds no samples");
  if (auto problem = RateProblem(wavFormat.freq); !problem.empty()) return Failure(where, problem);
  const size_t frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * size_t{wavFormat.channels};
  const size_t frames = rawBytes / frameBytes;
  if (auto problem = LengthProblem(static_cast<double>(frames) / wavFormat.freq);
      !problem.empty()) {
    return Failure(where, problem);
  }

  auto clip = std::make_shared<Clip>();
  clip->name = name.empty() ? path.stem().string() : std::move(name);
  const std::string reason =
      Convert(raw, rawBytes, wavFormat.format, wavFormat.channels, wavFormat.freq, clip->samples);
  if (!reason.empty()) return Failure(where, reason);
  if (clip->samples.empty()) return Failure(where, "WAV file holds no whole sample frame");
  return ClipResult{std::move(clip), {}};
}

// Ogg files are told by their first bytes, whatever their name says.
bool IsOgg(const MediaFile& file) {
  char magic[4] = {};
  size_t got = 0;
  return file.ReadAt(0, magic, sizeof magic, got) && got == sizeof magic &&
         std::string_view(magic, sizeof magic) == "OggS";
}

ClipResult OpenStreamed(const std::filesystem::path& path, MediaFile file, std::string name) {
  std::string error;
  auto stream = Stream::Open(path, std::move(file), error);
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
    std::string error;
    MediaFile file = MediaFile::Open(path, error);
    if (!file) return Failure(path.string(), error);
    if (IsOgg(file)) return OpenStreamed(path, std::move(file), std::move(name));
    std::lock_guard lock(SdlAudioLock());
    (void)&sdlThreadState;  // made on this thread, so it ends with it
    return Decode(path, file, std::move(name));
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
