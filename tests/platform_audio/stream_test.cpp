// Streamed clips: an Ogg Vorbis file decoded while it plays keeps the file's length and its
// samples at any position, resamples other rates, and turns bad files into plain errors.
#include "platform/audio/stream.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "audio_test_support.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_loader.h"
#include "platform/audio/sdl_output_device.h"
#include "platform/audio/source.h"
#include "platform/engine/world.h"

namespace {

// Ogg Vorbis bytes of a mono sine, `seconds` long at `rate`, with a title tag.
std::vector<unsigned char> OggTone(int rate, double seconds, const char* title) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, 1, rate, 0.4f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", title);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  std::vector<unsigned char> out;
  ogg_page page;
  auto put = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet a, b, c, packet;
  vorbis_analysis_headerout(&dsp, &comment, &a, &b, &c);
  ogg_stream_packetin(&os, &a);
  ogg_stream_packetin(&os, &b);
  ogg_stream_packetin(&os, &c);
  while (ogg_stream_flush(&os, &page)) put();
  const auto frames = static_cast<size_t>(seconds * rate);
  for (size_t done = 0;;) {
    const size_t n = std::min<size_t>(4096, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        buf[0][i] = 0.5f * static_cast<float>(std::sin(0.05 * static_cast<double>(done + i)));
      }
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    done += n;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) put();
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&os, &page)) put();
  ogg_stream_clear(&os);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// Every frame of the stream, read in uneven pieces.
std::vector<float> ReadAll(audio::StreamReader& reader, size_t frames) {
  std::vector<float> all(2 * frames + 2 * 777, -9.0f);
  size_t got = 0;
  while (size_t n = reader.Read(all.data() + 2 * got, 777)) got += n;
  all.resize(2 * got);
  return all;
}

const std::filesystem::path kShippedTrack =
    std::filesystem::path(TINYPHONE_SOURCE_DIR) / "assets/sounds/track_1.ogg";

TEST(StreamTest, ShippedTrackKeepsItsFilesLengthAndSamplesAtEveryPosition) {
  auto load = audio::LoadClip(kShippedTrack);
  ASSERT_TRUE(load) << load.error;
  const audio::Clip& clip = *load.clip;
  EXPECT_EQ(clip.name, "Bouncy Balloon");
  EXPECT_TRUE(clip.samples.empty());  // nothing decoded at load
  ASSERT_TRUE(clip.stream);

  OggVorbis_File file;
  ASSERT_EQ(ov_fopen(kShippedTrack.c_str(), &file), 0);
  const ogg_int64_t fileFrames = ov_pcm_total(&file, -1);
  ASSERT_EQ(clip.stream->fileRate(), 48000);
  EXPECT_EQ(clip.frames(), static_cast<size_t>(fileFrames));
  EXPECT_NEAR(clip.length(), ov_time_total(&file, -1), 1e-9);
  // The file's own decoder at a frame, as interleaved stereo: what the reader must give there.
  auto fromFile = [&](size_t frame, size_t n) {
    std::vector<float> out;
    if (ov_pcm_seek(&file, static_cast<ogg_int64_t>(frame)) != 0) return out;
    while (out.size() < 2 * n) {
      float** pcm = nullptr;
      int section = 0;
      const long got = ov_read_float(&file, &pcm, static_cast<int>(n - out.size() / 2), &section);
      if (got <= 0) break;
      const int channels = ov_info(&file, section)->channels;
      for (long i = 0; i < got; ++i) {
        out.push_back(pcm[0][i]);
        out.push_back(pcm[channels > 1 ? 1 : 0][i]);
      }
    }
    return out;
  };
  EXPECT_GT(clip.length(), 60.0);
  EXPECT_LT(clip.length(), 180.0);

  audio::StreamReader whole(clip.stream);
  const std::vector<float> all = ReadAll(whole, clip.frames());
  ASSERT_EQ(all.size(), 2 * clip.frames());
  EXPECT_TRUE(whole.TakeError().empty());

  audio::StreamReader reader(clip.stream);
  for (double at : {61.25, 3.0, 0.0, clip.length() - 0.01}) {
    const auto frame = static_cast<size_t>(at * 48000);
    reader.Seek(frame);
    EXPECT_EQ(reader.position(), frame);
    std::vector<float> piece(2 * 480);
    const size_t n = reader.Read(piece.data(), 480);
    ASSERT_EQ(n, std::min<size_t>(480, clip.frames() - frame)) << at;
    for (size_t i = 0; i < 2 * n; ++i) ASSERT_NEAR(piece[i], all[2 * frame + i], 1e-5) << at;
    const std::vector<float> want = fromFile(frame, n);
    ASSERT_EQ(want.size(), 2 * n) << at;
    for (size_t i = 0; i < 2 * n; ++i) ASSERT_NEAR(piece[i], want[i], 1e-5) << at << " " << i;
  }
  ov_clear(&file);
}

TEST(StreamTest, SourceThroughTheMixerPlaysTheFileAndEndsAtItsLength) {
  audio_test::TempDir dir;
  auto path = dir.Write("short.ogg", OggTone(48000, 0.5, "Short"));
  auto load = audio::LoadClip(path);
  ASSERT_TRUE(load) << load.error;
  audio::StreamReader reference(load.clip->stream);
  const std::vector<float> want = ReadAll(reference, load.clip->frames());

  engine::World world;
  audio::AudioSystem system(world);
  system.nullDevice()->KeepRendered(true);
  auto& source = world.CreateRoot("musicPlayerCore").AddComponent<audio::Source>();
  source.clip = load.clip;
  source.Play();
  for (int i = 0; i < 12; ++i) world.Frame();
  EXPECT_NEAR(source.time(), 12 * 800 / 48000.0, 1e-9);
  auto heard = system.nullDevice()->rendered();
  ASSERT_GE(heard.size(), 2u * 9600);
  for (size_t i = 0; i < 2 * 9600; ++i) ASSERT_NEAR(heard[i], want[i], 1e-5) << i;

  source.SetTime(0.25);  // a seek is heard from there
  const size_t before = heard.size();
  world.Frame();
  heard = system.nullDevice()->rendered();
  for (size_t i = 0; i < 2 * 800; ++i) ASSERT_NEAR(heard[before + i], want[24000 + i], 1e-5) << i;
  for (int i = 0; i < 30; ++i) world.Frame();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_DOUBLE_EQ(source.time(), load.clip->length());
}

TEST(StreamTest, OtherRatesAreResampledToTheirLengthAtTheMixersRate) {
  audio_test::TempDir dir;
  auto load = audio::LoadClip(dir.Write("cd.ogg", OggTone(44100, 1.0, "CD")));
  ASSERT_TRUE(load) << load.error;
  EXPECT_EQ(load.clip->frames(), 48000u);
  audio::StreamReader reader(load.clip->stream);
  const std::vector<float> all = ReadAll(reader, 48000);
  ASSERT_EQ(all.size(), 2u * 48000);
  // A 0.05 rad/sample sine at 44.1 kHz is the same tone at 48 kHz: amplitude kept.
  EXPECT_NEAR(audio_test::Rms(std::span(all).subspan(2 * 4800, 2 * 38400), 0), 0.5 / std::sqrt(2),
              0.02);
}

TEST(StreamTest, BadFilesFailWithTheirPathAndReason) {
  audio_test::TempDir dir;
  std::vector<unsigned char> ogg = OggTone(48000, 0.5, "x");
  std::vector<unsigned char> headerOnly(ogg.begin(), ogg.begin() + 200);
  const std::vector<unsigned char> junk = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    std::filesystem::path path;
    const char* reason;
  } cases[] = {
      {dir.path() / "missing.ogg", "no such file"},
      {dir.Write("junk.ogg", junk), "not an Ogg Vorbis file"},
      {dir.Write("cut.ogg", headerOnly), ""},
  };
  for (const Case& c : cases) {
    auto load = audio::LoadClip(c.path);
    EXPECT_FALSE(load) << c.path;
    EXPECT_NE(load.error.find(c.path.string() + ": "), std::string::npos) << load.error;
    EXPECT_NE(load.error.find(c.reason), std::string::npos) << load.error;
  }
}

// The file with its last page's granule position (its claimed end) set to `granule`, the
// page's checksum made good again so the lie is all the decoder sees.
std::vector<unsigned char> WithLastGranule(std::vector<unsigned char> ogg, ogg_int64_t granule) {
  size_t last = 0;
  for (size_t at = 0; at + 27 <= ogg.size();) {
    last = at;
    const size_t segments = ogg[at + 26];
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
    at += 27 + segments + body;
  }
  for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<unsigned char>(granule >> (8 * i));
  ogg_page page;
  page.header = ogg.data() + last;
  page.header_len = 27 + ogg[last + 26];
  page.body = page.header + page.header_len;
  page.body_len = static_cast<long>(ogg.size() - last) - page.header_len;
  ogg_page_checksum_set(&page);
  return ogg;
}

// A last granule that lies, far past the audio or short of it, gives neither an absurd length
// nor a track that ends at once: the decoded length counts, and the track ends at its real end.
TEST(StreamTest, ALyingLastGranuleGivesWayToTheDecodedLength) {
  audio_test::TempDir dir;
  const std::vector<unsigned char> honest = OggTone(48000, 2.0, "Liar");
  struct Case {
    const char* label;
    ogg_int64_t granule;
  } cases[] = {{"far_past", ogg_int64_t{1} << 62}, {"ten_frames", 10}, {"honest", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto bytes = c.granule < 0 ? honest : WithLastGranule(honest, c.granule);
    auto load = audio::LoadClip(dir.Write(std::string(c.label) + ".ogg", bytes));
    ASSERT_TRUE(load) << load.error;
    EXPECT_NEAR(load.clip->length(), 2.0, 0.03);
    audio::StreamReader reader(load.clip->stream);
    std::vector<float> piece(2 * 4800);
    size_t frames = 0;
    for (int i = 0; i < 40; ++i) frames += reader.Read(piece.data(), 4800);
    EXPECT_EQ(frames, load.clip->frames()) << "read up to the length, and no further";
    EXPECT_NEAR(static_cast<double>(frames) / 48000, 2.0, 0.03);
  }
}

// A title tag is cut as a label's text is, between characters, so a huge one cannot slow
// every frame that shows it.
TEST(StreamTest, AHugeTitleTagIsCutBetweenCharacters) {
  audio_test::TempDir dir;
  std::string title;
  while (title.size() < 1'000'000) title += "\xc3\xa9";  // é, two bytes
  title += "!";
  auto load = audio::LoadClip(dir.Write("long.ogg", OggTone(48000, 0.2, title.c_str())));
  ASSERT_TRUE(load) << load.error;
  EXPECT_LE(load.clip->name.size(), 4096u);
  EXPECT_GE(load.clip->name.size(), 4094u);
  EXPECT_EQ(load.clip->name, title.substr(0, load.clip->name.size()));
  EXPECT_EQ(load.clip->name.size() % 2, 0u) << "not in the middle of a character";
}

TEST(StreamTest, DamageInTheMiddleEndsTheTrackThereWithOneLogLine) {
  audio_test::TempDir dir;
  std::vector<unsigned char> ogg = OggTone(48000, 20.0, "Hurt");
  // Scramble a stretch in the middle: the pages there fail their checksums.
  for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 500; ++i) ogg[i] ^= 0x5a;
  auto load = audio::LoadClip(dir.Write("hurt.ogg", ogg));
  ASSERT_TRUE(load) << load.error;  // the start is fine: found only when it plays

  engine::World world;
  world.trace().KeepLines(true);
  audio::AudioSystem system(world);
  auto& source = world.CreateRoot("musicPlayerCore").AddComponent<audio::Source>();
  source.clip = load.clip;
  source.Play();
  for (int i = 0; i < 1300 && source.isPlaying(); ++i) world.Frame();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_GT(world.time().frameCount, 60u);
  EXPECT_LT(world.time().frameCount, 1100u);  // well before the 20 s end
  source.SetTime(0);  // played again: ends at the same place without a second line
  source.Play();
  for (int i = 0; i < 1300 && source.isPlaying(); ++i) world.Frame();
  world.Frame();
  std::vector<std::string> logs;
  for (const auto& line : world.trace().Lines()) {
    if (line.kind == "log") logs.push_back(line.detail);
  }
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("hurt.ogg: damaged data at 0:"), std::string::npos) << logs[0];
  EXPECT_NE(logs[0].find("the track ends there"), std::string::npos) << logs[0];
}

// The decoders run on the sound card's thread under each voice's lock while the main thread
// changes, seeks, pauses and layers streamed tracks, one of them damaged (run it under the
// thread sanitizer: no race may be hidden by the driver's frames below the callback).
TEST(StreamTest, StreamedTracksChangeWhileTheDeviceRenders) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  audio_test::TempDir dir;
  std::vector<unsigned char> hurt = OggTone(48000, 8.0, "Hurt");
  for (size_t i = hurt.size() / 2; i < hurt.size() / 2 + 300; ++i) hurt[i] ^= 0x5a;
  std::vector<std::shared_ptr<const audio::Clip>> clips;
  for (auto [name, bytes] :
       {std::pair{"a.ogg", OggTone(48000, 2.0, "A")}, std::pair{"b.ogg", OggTone(44100, 2.0, "B")},
        std::pair{"hurt.ogg", hurt}}) {
    auto load = audio::LoadClip(dir.Write(name, bytes));
    ASSERT_TRUE(load) << load.error;
    clips.push_back(load.clip);
  }

  engine::World world;
  audio::AudioSystem audio(world);
  std::string error;
  auto device = audio::SdlOutputDevice::Open(audio.mixer(), error);
  ASSERT_TRUE(device) << error;
  audio.SetDevice(std::move(device));
  auto& source = world.CreateRoot("musicPlayerCore").AddComponent<audio::Source>();
  const auto start = audio.mixer().FramesRendered();
  double furthest = 0;
  for (int i = 0; i < 150; ++i) {
    if (i % 9 == 0) source.clip = clips[static_cast<size_t>(i / 9) % clips.size()];
    if (i % 4 == 0) source.Play();
    if (i % 6 == 0) source.SetTime(0.013 * i);
    if (i % 10 == 0) source.PlayOneShot(clips[static_cast<size_t>(i) % clips.size()], 0.5f);
    if (i % 11 == 0) source.Pause();
    if (i % 13 == 0) source.UnPause();
    if (i % 29 == 0) source.Stop();
    furthest = std::max(furthest, source.time());
    world.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  EXPECT_GT(audio.mixer().FramesRendered(), start);
  EXPECT_GT(furthest, 0);  // the decoders were heard, not only opened
  audio.SetDevice(nullptr);
}

}  // namespace
