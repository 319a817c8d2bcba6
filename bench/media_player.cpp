// The music app's costs: one time text; one frame of the player's logic while a streamed
// track plays (sources keep time without an audio system: logic only); a change of track from
// the call to its first sound in the null device's output; and the whole app's resident
// memory with a long track playing against the home screen's; and the longest frame while a
// track's file reads take 150 ms each, the sound card's thread pulling the mix meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "media/audio_player_utils.h"
#include "media/music_player.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_loader.h"
#include "platform/audio/sdl_output_device.h"
#include "platform/audio/source.h"
#include "platform/audio/stream.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "resident_memory.h"

namespace {

audio::ClipResult Track(const char* file) {
  return audio::LoadClip(std::filesystem::path(TINYPHONE_ASSETS) / "sounds" / file);
}

void BM_TimeFormat(benchmark::State& state) {
  float t = 75.25f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AudioPlayerUtils::TimeFormat(t, "#00:00"));
    t += 0.016f;
  }
}
BENCHMARK(BM_TimeFormat);

void BM_MusicScreenFrame(benchmark::State& state) {
  engine::World world;
  auto track = Track("track_1.ogg");
  MusicPlayer* player = nullptr;
  world.Build([&] {
    auto& root = world.CreateRoot("musicPlayerCore");
    root.AddComponent<audio::Source>();
    player = &root.AddComponent<MusicPlayer>();
    player->m_Clip = {track.clip, track.clip};
    player->CurrentTimeText = &root.AddChild("CurrentTimeText").AddComponent<ui::Text>();
    player->ProgressSlider = &root.AddChild("ProgressSlider").AddComponent<ui::Slider>();
    player->VolumenSlider = &root.AddChild("VolumenSlider").AddComponent<ui::Slider>();
  });
  player->PlayPause();
  for (auto _ : state) {
    player->m_Volumen = player->m_Volumen > 0.5f ? 0.2f : 0.9f;  // keeps the glide working
    world.Frame();
  }
}
BENCHMARK(BM_MusicScreenFrame)->Unit(benchmark::kMicrosecond);

// A track from the list, as the music screen plays it, alternating between two streamed
// tracks so each call is a real change (a new decoder on the file). The iteration's time is
// the call plus the 60 Hz frames it takes until the null device has rendered a sample above
// the threshold; `sound_at_ms` is where that sample sits in the output after the call, in
// audio time (the next frame's block starts right at the call).
void BM_TrackChangeToSound(benchmark::State& state) {
  engine::World world;
  audio::AudioSystem system(world);
  auto first = Track("track_1.ogg");
  auto second = Track("track_2.ogg");
  if (!first || !second) {
    state.SkipWithError("shipped tracks missing");
    return;
  }
  MusicPlayer* player = nullptr;
  world.Build([&] {
    auto& root = world.CreateRoot("musicPlayerCore");
    root.AddComponent<audio::Source>().outputGroup = "music";
    player = &root.AddComponent<MusicPlayer>();
    player->m_Clip = {first.clip, second.clip};
  });
  auto* device = system.nullDevice();
  device->KeepRendered(true);
  constexpr float kHeard = 1e-3f;  // -60 dBFS
  double soundAtFrames = 0;
  int changes = 0;
  for (auto _ : state) {
    const size_t mark = device->rendered().size();
    const auto called = std::chrono::steady_clock::now();
    player->NewClip(player->m_Clip[static_cast<size_t>(changes % 2)], true);
    size_t heardAt = 0;
    for (int frame = 0; frame < 120 && heardAt == 0; ++frame) {
      world.Frame();
      auto out = device->rendered();
      for (size_t i = mark; i < out.size(); ++i) {
        if (std::fabs(out[i]) > kHeard) {
          heardAt = (i - mark) / 2 + 1;
          break;
        }
      }
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - called).count());
    if (heardAt == 0) {
      state.SkipWithError("no sound within 2 s of the change");
      return;
    }
    soundAtFrames += static_cast<double>(heardAt - 1);
    ++changes;
    device->KeepRendered(false);  // drops what was kept
    device->KeepRendered(true);
  }
  state.counters["sound_at_ms"] = soundAtFrames / changes / 48.0;
}
BENCHMARK(BM_TrackChangeToSound)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// The app headless for three minutes of app time (a few seconds of real time) on the home
// screen, on the music screen with nothing playing, and on the music screen with its longest
// track playing, decoded as it plays into the null device; each figure is the median of the
// samples taken on that screen. `above_home_MB` is the figure asked
// of the app; `playing_MB` is what playback itself adds to the open screen.
void BM_ResidentMemoryWithTrackPlaying(benchmark::State& state) {
  const std::string open =
      "wait 6.5\ncall MainMenuController.ShowMenu\nwait 1.1\ncall MainMenuController.ShowApps\n"
      "wait 1.1\ntap /Phone/Screen/apps/Grid/Music\nad close\nwait 1.2\n"
      "expect active musicPlayerCore true\n";
  const std::string play =
      "tap /Phone/Screen/panelMusicPlayer/musicPlayerCore/Track4\nwait 2\n"
      "expect playing musicPlayerCore true\nwait 178\nexpect playing musicPlayerCore true\n";
  long homeKb = 0, idleKb = 0, playingKb = 0;
  for (auto _ : state) {
    // The music screen is open from 10 s of app time (the track plays from 12 s); each run
    // ends at about 190 s.
    auto home = bench_support::SampleResident(
        "tp_bench_home_3min.scn", "wait 8\nexpect active home true\nwait 180\n", 8, 185);
    auto idle =
        bench_support::SampleResident("tp_bench_music_idle.scn", open + "wait 180\n", 10, 185);
    auto playing = bench_support::SampleResident("tp_bench_music_3min.scn", open + play, 12, 185);
    if (home.medianKb == 0 || idle.medianKb == 0 || playing.medianKb == 0) {
      state.SkipWithError("tinyphone failed or ended before it could be sampled");
      return;
    }
    homeKb = std::max(homeKb, home.medianKb);
    idleKb = std::max(idleKb, idle.medianKb);
    playingKb = std::max(playingKb, playing.medianKb);
  }
  state.counters["home_rss_MB"] = static_cast<double>(homeKb) / 1024.0;
  state.counters["music_idle_rss_MB"] = static_cast<double>(idleKb) / 1024.0;
  state.counters["music_playing_rss_MB"] = static_cast<double>(playingKb) / 1024.0;
  state.counters["above_home_MB"] = static_cast<double>(playingKb - homeKb) / 1024.0;
  state.counters["playing_MB"] = static_cast<double>(playingKb - idleKb) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryWithTrackPlaying)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reads through the file's decoder, each read held up as a stalling disk would.
class SlowReader final : public audio::TrackReader {
 public:
  explicit SlowReader(const std::shared_ptr<const audio::Stream>& stream) : reader_(stream) {}
  size_t Read(float* out, size_t frames) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return reader_.Read(out, frames);
  }
  void Seek(size_t frame) override { reader_.Seek(frame); }
  std::string TakeError() override { return reader_.TakeError(); }

 private:
  audio::StreamReader reader_;
};

// Frames of a world playing a streamed track through the sound card's thread (SDL's dummy
// driver where there is no card) while its reads are slow: the longest frame (target: under
// 16 ms) and the gaps the track had, each seek and every 100th frame a track change.
void BM_LongestFrameWhileReadsAreSlow(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto track = Track("track_1.ogg");
  for (auto _ : state) {
    engine::World world;
    audio::AudioSystem system(world);
    system.mixer().SetTrackReaderFactory([](const std::shared_ptr<const audio::Stream>& stream) {
      return std::make_unique<SlowReader>(stream);
    });
    std::string error;
    auto device = audio::SdlOutputDevice::Open(system.mixer(), error);
    if (!device) {
      state.SkipWithError(error.c_str());
      break;
    }
    system.SetDevice(std::move(device));
    world.trace().KeepLines(true);
    audio::Source* source = nullptr;
    world.Build(
        [&] { source = &world.CreateRoot("musicPlayerCore").AddComponent<audio::Source>(); });
    source->clip = track.clip;
    source->Play();
    double longest = 0;
    for (int i = 0; i < 240; ++i) {
      const auto from = std::chrono::steady_clock::now();
      if (i % 60 == 30) source->SetTime(10.0 * i / 60);
      if (i % 100 == 99) {
        source->clip = nullptr;
        source->clip = track.clip;
        source->Play();
      }
      world.Frame();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - from)
                                      .count());
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    int gaps = 0;
    for (const auto& line : world.trace().Lines()) {
      if (line.kind == "log" && line.detail.find("decoding fell behind") != std::string::npos)
        ++gaps;
    }
    system.SetDevice(nullptr);
    state.counters["longest_frame_ms"] = longest;
    state.counters["gaps_reported"] = gaps;
  }
}
BENCHMARK(BM_LongestFrameWhileReadsAreSlow)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
