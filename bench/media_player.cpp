// The music app's hot paths: one time text, and one frame of the player's logic while a
// streamed track plays (sources keep time without an audio system: logic only).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "media/audio_player_utils.h"
#include "media/music_player.h"
#include "platform/audio/clip_loader.h"
#include "platform/audio/source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace {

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
  auto track = audio::LoadClip(std::filesystem::path(TINYPHONE_ASSETS) / "sounds/track_1.ogg");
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
BENCHMARK(BM_MusicScreenFrame);

}  // namespace
