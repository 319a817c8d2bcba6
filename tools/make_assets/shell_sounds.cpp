// The interface sounds: ticks, blips, the shutter, the sparkle, bubble pops and the quiet
// looping background tune. All are soft-edged (no instant attacks); the short ones share one
// peak, the loop the music's loudness.
#include <cmath>
#include <string>

#include "jobs.h"
#include "loudness.h"
#include "tune.h"

namespace tinyphone::assets {
namespace {

constexpr float kPeak = kEffectPeakDbfs;

Sound Click() {
  Sound s(0.04f);
  s.Tone(0, 0.004f, 1900, 1500, 0.6f, Wave::kSine, {0.0015f, 0.008f, 0, 0.006f});
  s.Noise(0, 0.004f, 0.25f, {1500, 6000}, {1500, 6000}, {0.001f, 0.005f, 0, 0.004f}, 7);
  s.NormalizePeak(kPeak);
  return s;
}

Sound ClickMenu() {
  Sound s(0.12f);
  Envelope blip{0.004f, 0.035f, 0.2f, 0.02f};
  s.Tone(0.0f, 0.04f, 880, 900, 0.5f, Wave::kBell, blip);
  s.Tone(0.05f, 0.04f, 1320, 1330, 0.45f, Wave::kBell, blip);
  s.NormalizePeak(kPeak);
  return s;
}

Sound Shutter() {
  Sound s(0.2f);
  // Click as the blades close, a soft thump, and the clack as they reopen.
  s.Noise(0.0f, 0.01f, 0.9f, {900, 7000}, {700, 4000}, {0.001f, 0.012f, 0, 0.008f}, 11);
  s.Tone(0.0f, 0.02f, 180, 90, 0.5f, Wave::kSine, {0.002f, 0.03f, 0, 0.01f});
  s.Noise(0.095f, 0.012f, 0.7f, {1200, 8000}, {900, 5000}, {0.001f, 0.015f, 0, 0.01f}, 12);
  s.Tone(0.095f, 0.015f, 220, 120, 0.35f, Wave::kSine, {0.002f, 0.025f, 0, 0.01f});
  s.NormalizePeak(kPeak);
  return s;
}

Sound Effect() {
  Sound s(0.4f);
  s.Noise(0, 0.3f, 0.35f, {300, 1200}, {2500, 9000}, {0.08f, 0.5f, 0.6f, 0.03f}, 21);
  const float notes[] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};
  for (int i = 0; i < 4; ++i) {
    s.Tone(0.03f + 0.06f * static_cast<float>(i), 0.05f, notes[i], notes[i], 0.3f, Wave::kBell,
           {0.003f, 0.08f, 0.1f, 0.04f});
  }
  s.NormalizePeak(kPeak);
  return s;
}

Sound Pop(int index) {
  Sound s(0.12f);
  // A bubble's pitch rises as it bursts; each index is a whole tone higher.
  float base = 420.0f * std::pow(2.0f, static_cast<float>(index) * 2.0f / 12.0f);
  s.Tone(0, 0.05f, base, base * 2.6f, 0.7f, Wave::kSine, {0.002f, 0.035f, 0, 0.012f});
  s.Noise(0, 0.004f, 0.12f, {2000, 6000}, {2000, 6000}, {0.001f, 0.004f, 0, 0.003f},
          static_cast<uint32_t>(31 + index));
  s.NormalizePeak(kPeak);
  return s;
}

Sound Backsound() {
  // Sixteen beats at 96 per minute: exactly ten seconds, rendered wrapping so it loops.
  constexpr float kBpm = 96;
  Sound s(16 * 60.0f / kBpm, true);
  Voice pad{Wave::kSine, {0.35f, 1.5f, 0.6f, 0.6f}, 0.11f};
  Voice bell{Wave::kBell, {0.006f, 0.5f, 0.0f, 0.3f}, 0.22f};
  Voice bass{Wave::kTriangle, {0.02f, 0.6f, 0.3f, 0.2f}, 0.2f};
  // C - Am - F - G, one chord per bar.
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int roots[4] = {36, 33, 29, 31};
  std::vector<Note> padNotes, bassNotes;
  for (int bar = 0; bar < 4; ++bar) {
    for (int n : chords[bar]) padNotes.push_back({bar * 4.0f, 3.6f, n, 1.0f});
    bassNotes.push_back({bar * 4.0f, 1.6f, roots[bar], 1.0f});
    bassNotes.push_back({bar * 4.0f + 2, 1.6f, roots[bar] + 7, 0.8f});
  }
  // A slow pentatonic tune on top.
  std::vector<Note> tune = {
      {0, 1, 76, 1},     {1, 1, 79, 0.8f}, {2, 2, 81, 0.9f},  {4, 1, 79, 1},
      {5, 1, 76, 0.8f},  {6, 2, 72, 0.9f}, {8, 1, 74, 1},     {9, 1, 76, 0.8f},
      {10, 2, 72, 0.9f}, {12, 1, 74, 1},   {13, 1, 71, 0.8f}, {14, 2, 67, 0.9f},
  };
  Play(s, padNotes, kBpm, pad);
  Play(s, bassNotes, kBpm, bass);
  Play(s, tune, kBpm, bell);
  s.NormalizeLoudness(kProgrammeLufs);
  return s;
}

}  // namespace

std::vector<SoundJob> ShellSounds() {
  std::vector<SoundJob> jobs = {
      {"click.wav", Click},   {"click_menu.wav", ClickMenu}, {"shutter.wav", Shutter},
      {"effect.wav", Effect}, {"backsound.wav", Backsound},
  };
  for (int i = 0; i < 5; ++i) {
    jobs.push_back({"pop" + std::to_string(i) + ".wav", [i] { return Pop(i); }});
  }
  return jobs;
}

}  // namespace tinyphone::assets
