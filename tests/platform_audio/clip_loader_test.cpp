// WAV decoding: every supported layout lands as float stereo at 48 kHz with the right length,
// level and channel mapping; broken files give one clear line and no clip.
#include "platform/audio/clip_loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "audio_test_support.h"
#include "platform/audio/wav_writer.h"

namespace {

using audio_test::Pcm;

struct DecodeCase {
  const char* label;
  Pcm format;
  int channels;
  int rate;
};

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, LandsAsStereo48kWithLengthLevelAndChannels) {
  const auto& c = GetParam();
  audio_test::TempDir dir;
  const size_t frames = static_cast<size_t>(c.rate) / 4;  // a quarter of a second
  auto path = dir.Write("tone.wav", audio_test::WavBytes(c.format, c.channels, c.rate, frames));

  auto result = audio::LoadClip(path);
  ASSERT_TRUE(result) << result.error;
  const audio::Clip& clip = *result.clip;
  EXPECT_EQ(clip.name, "tone");
  EXPECT_NEAR(clip.length(), 0.25, 0.002);
  // Skip the resampler's edges; the sine's RMS is amplitude / sqrt(2).
  std::span<const float> middle(clip.samples.data() + 2 * 1000, 2 * (clip.frames() - 2000));
  const double left = audio_test::Rms(middle, 0);
  const double right = audio_test::Rms(middle, 1);
  const double tolerance = c.format == Pcm::U8 ? 0.02 : 0.005;
  EXPECT_NEAR(left, 0.5 / std::sqrt(2.0), tolerance);
  // Sample by sample against the sine the file holds: catches a result shifted or stretched
  // by more than about one output sample (SDL's resampler is not exact at 44.1 kHz ratios).
  double worst = 0;
  for (size_t i = 1000; i + 1000 < clip.frames(); ++i) {
    const double want = 0.5 * std::sin(2 * std::numbers::pi * 440.0 * double(i) / 48000);
    worst = std::max(worst, std::fabs(clip.samples[2 * i] - want));
  }
  EXPECT_LT(worst, 0.04);
  if (c.channels == 1) {
    EXPECT_NEAR(right, left, 1e-6);  // mono goes to both sides
  } else {
    EXPECT_NEAR(right, 0.25 / std::sqrt(2.0), tolerance);
    // Channel 1 is the inverted one: a swap would flip this sign.
    double dot = 0;
    for (size_t i = 0; i + 1 < middle.size(); i += 2) dot += double(middle[i]) * middle[i + 1];
    EXPECT_LT(dot, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeTable,
                         ::testing::Values(DecodeCase{"u8_mono_8k", Pcm::U8, 1, 8000},
                                           DecodeCase{"s16_stereo_44k", Pcm::S16, 2, 44100},
                                           DecodeCase{"s16_mono_22k", Pcm::S16, 1, 22050},
                                           DecodeCase{"s16_stereo_48k", Pcm::S16, 2, 48000},
                                           DecodeCase{"s24_stereo_96k", Pcm::S24, 2, 96000},
                                           DecodeCase{"s24_mono_16k", Pcm::S24, 1, 16000},
                                           DecodeCase{"s32_stereo_32k", Pcm::S32, 2, 32000},
                                           DecodeCase{"f32_mono_48k", Pcm::F32, 1, 48000},
                                           DecodeCase{"f32_stereo_11k", Pcm::F32, 2, 11025}),
                         [](const auto& info) { return std::string(info.param.label); });

struct BadCase {
  const char* label;
  std::vector<unsigned char> bytes;  // empty label "missing" writes nothing
  const char* reason;                // part of the message
};

std::vector<BadCase> BadCases() {
  auto good = audio_test::WavBytes(Pcm::S16, 2, 48000, 4800);
  std::vector<BadCase> cases;
  cases.push_back({"missing", {}, "no such file"});
  cases.push_back({"empty", {}, "empty file"});
  cases.push_back({"truncated_header", {good.begin(), good.begin() + 20}, "not a valid WAV"});
  std::vector<unsigned char> garbage(4096);
  std::mt19937 rng(7);
  for (auto& b : garbage) b = static_cast<unsigned char>(rng());
  cases.push_back({"garbage", garbage, "not a valid WAV"});
  auto riffGarbage = garbage;  // a plausible start, nonsense after it
  std::copy(good.begin(), good.begin() + 12, riffGarbage.begin());
  cases.push_back({"riff_then_garbage", riffGarbage, "not a valid WAV"});
  cases.push_back({"zero_length_data", audio_test::WavBytes(Pcm::S16, 2, 48000, 0), "no samples"});
  auto badRate = good;
  std::fill(badRate.begin() + 24, badRate.begin() + 28, 0);  // sample rate 0
  cases.push_back({"zero_rate", badRate, "not a valid WAV"});
  cases.push_back({"one_hertz", audio_test::WavBytes(Pcm::S16, 1, 1, 2), "sample rate 1 out of"});
  cases.push_back(
      {"too_fast", audio_test::WavBytes(Pcm::S16, 1, 1'000'000, 2), "sample rate 1000000 out of"});
  return cases;
}

TEST(LoadClip, BadFilesGiveOneLineNamingTheFileAndReason) {
  audio_test::TempDir dir;
  for (const auto& c : BadCases()) {
    SCOPED_TRACE(c.label);
    auto path = dir.path() / (std::string(c.label) + ".wav");
    if (std::string(c.label) != "missing") path = dir.Write(path.filename(), c.bytes);
    auto result = audio::LoadClip(path);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.clip, nullptr);
    EXPECT_NE(result.error.find(path.string() + ": "), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
  }
}

// A WAV header whose data chunk claims `dataBytes`, then `tail` bytes of whatever the file holds
// beyond it: the file is made `fileBytes` long by a hole, which costs no disk.
std::filesystem::path SparseWav(const audio_test::TempDir& dir, const std::string& name,
                                std::vector<unsigned char> start, uint32_t dataBytes,
                                uint64_t fileBytes) {
  auto le32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) start[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  le32(4, static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX, 36ull + dataBytes)));
  le32(40, dataBytes);
  auto path = dir.Write(name, start);
  std::filesystem::resize_file(path, std::max<uint64_t>(fileBytes, start.size()));
  return path;
}

// Sizes come from the header before anything is read or converted: a long sound at a low
// rate (8-bit at 1 kHz grows 384 times on the way to the mixer) and a huge sparse file are
// refused at once, and what lies past the data chunk is never read.
TEST(LoadClip, SizesAreCheckedFromTheHeaderBeforeReadingOrConverting) {
  audio_test::TempDir dir;
  constexpr uint64_t kGiB = 1ull << 30;
  struct Case {
    const char* label;
    std::filesystem::path path;
    const char* reason;  // "" when the clip loads
    double seconds;      // its length when it loads
  };
  const Case cases[] = {
      {"eleven_minutes_u8_1k", dir.Write("u8.wav", audio_test::WavBytes(Pcm::U8, 1, 1000, 660'000)),
       "lasts 11:00, longer than the 10:00", 0},
      {"sparse_1_5_gib",
       SparseWav(dir, "sparse.wav", audio_test::WavBytes(Pcm::S16, 2, 48000, 0),
                 static_cast<uint32_t>(3 * kGiB / 2), 3 * kGiB / 2 + 44),
       "lasts 2:19:48, longer than", 0},
      {"over_the_bytes_read",
       SparseWav(dir, "hires.wav", audio_test::WavBytes(Pcm::F32, 2, 384000, 0), 300u << 20,
                 (300u << 20) + 44),
       "300 MiB of samples, more than the 256 MiB", 0},
      {"short_sound_then_3_gib",
       SparseWav(dir, "tail.wav", audio_test::WavBytes(Pcm::S16, 2, 48000, 4800), 4800 * 4,
                 3 * kGiB),
       "", 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto result = audio::LoadClip(c.path);
    if (*c.reason == '\0') {
      ASSERT_TRUE(result) << result.error;
      EXPECT_NEAR(result.clip->length(), c.seconds, 0.001);
      continue;
    }
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(c.path.string() + ": "), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
  }
}

// A pipe named as a sound is refused without waiting for a writer. Should the open block, a
// helper lets it go after two seconds, and the test fails instead of hanging.
TEST(LoadClip, APipeIsRefusedWithoutBlocking) {
  audio_test::TempDir dir;
  for (const char* name : {"pipe.wav", "pipe.ogg"}) {
    SCOPED_TRACE(name);
    const auto fifo = dir.path() / name;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false, blocked = false;
    std::thread rescue([&] {
      std::unique_lock lock(mutex);
      if (changed.wait_for(lock, std::chrono::seconds(2), [&] { return done; })) return;
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      blocked = fd >= 0;
      if (fd >= 0) ::close(fd);
    });
    auto result = audio::LoadClip(fifo);
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    changed.notify_all();
    rescue.join();
    EXPECT_FALSE(blocked) << "the open waited for a writer";
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("not a regular file"), std::string::npos) << result.error;
  }
}

TEST(LoadClip, DirectoryIsNotAClip) {
  audio_test::TempDir dir;
  auto result = audio::LoadClip(dir.path());
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("not a regular file"), std::string::npos) << result.error;
}

// Every cut of a good file either decodes to at most the whole clip or fails cleanly.
TEST(LoadClip, EveryTruncationIsSafe) {
  audio_test::TempDir dir;
  auto good = audio_test::WavBytes(Pcm::S24, 2, 44100, 441);
  for (size_t cut = 1; cut < good.size(); cut += 7) {
    auto path = dir.Write("cut.wav", std::span(good).first(cut));
    auto result = audio::LoadClip(path);
    if (result) {
      EXPECT_LE(result.clip->length(), 0.0101) << cut;
    } else {
      EXPECT_FALSE(result.error.empty()) << cut;
    }
  }
}

// Scene loading decodes on a worker while other code may decode too.
TEST(LoadClip, DecodesOnSeveralThreadsAtOnce) {
  audio_test::TempDir dir;
  auto path = dir.Write("t.wav", audio_test::WavBytes(Pcm::S16, 2, 44100, 22050));
  auto reference = audio::LoadClip(path);
  ASSERT_TRUE(reference) << reference.error;
  std::vector<audio::ClipResult> results(6);
  std::vector<std::thread> threads;
  for (auto& r : results) threads.emplace_back([&r, &path] { r = audio::LoadClip(path); });
  for (auto& t : threads) t.join();
  for (const auto& r : results) {
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->samples, reference.clip->samples);
  }
}

TEST(MakeClip, ConvertsOrRefusesLayouts) {
  std::vector<float> mono(24000, 0.25f);  // 1 s at 24 kHz
  auto ok = audio::MakeClip("beep", mono, 24000, 1);
  ASSERT_TRUE(ok) << ok.error;
  EXPECT_NEAR(ok.clip->length(), 1.0, 0.001);
  EXPECT_NEAR(ok.clip->samples[2 * 24000 + 1], 0.25f, 1e-3);

  auto partial = audio::MakeClip("odd", std::vector<float>(5), 48000, 2);
  EXPECT_FALSE(partial);
  EXPECT_EQ(partial.error, "clip odd: 5 samples do not make whole frames of 2 channels");
  EXPECT_FALSE(audio::MakeClip("slow", mono, 10, 1));
  EXPECT_FALSE(audio::MakeClip("wide", mono, 48000, 0));
}

// What the null device writes for --audio-out must read back as the same sound.
TEST(WavWriter, RoundTripsThroughTheDecoder) {
  audio_test::TempDir dir;
  auto tone = audio_test::Tone("t", 300, 0.1, 0.6f);
  for (auto encoding : {audio::WavEncoding::Pcm16, audio::WavEncoding::Float32}) {
    SCOPED_TRACE(encoding == audio::WavEncoding::Pcm16 ? "pcm16" : "float32");
    std::string error;
    auto path = dir.path() / "out.wav";
    {
      auto writer = audio::WavWriter::Create(path, encoding, error);
      ASSERT_TRUE(writer) << error;
      // In two pieces: the header must be right after every append, not just at the end.
      std::span<const float> all(tone->samples);
      ASSERT_TRUE(writer->Append(all.first(2000), error)) << error;
      ASSERT_TRUE(writer->Append(all.subspan(2000), error)) << error;
    }
    auto back = audio::LoadClip(path);
    ASSERT_TRUE(back) << back.error;
    ASSERT_EQ(back.clip->samples.size(), tone->samples.size());
    const float tolerance = encoding == audio::WavEncoding::Pcm16 ? 1.0f / 32000 : 0.0f;
    for (size_t i = 0; i < tone->samples.size(); ++i) {
      ASSERT_NEAR(back.clip->samples[i], tone->samples[i], tolerance) << i;
    }
  }
  std::string error;
  EXPECT_FALSE(
      audio::WavWriter::Create(dir.path() / "no/such/dir/x.wav", audio::WavEncoding::Pcm16, error));
  EXPECT_NE(error.find("no/such/dir/x.wav: cannot create"), std::string::npos) << error;
}

}  // namespace
