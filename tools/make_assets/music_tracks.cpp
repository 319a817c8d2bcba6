// The two music-player tracks: a bouncy tune in C (4/4) and a gentle waltz in G (3/4), each
// with a melody, a bass line, soft chords and light percussion, about 24 seconds long.
#include <utility>

#include "jobs.h"
#include "tune.h"

namespace tinyphone::assets {
namespace {

using Bar = std::vector<std::pair<int, float>>;  // (midi or 0 for a rest, beats)

// Lays bars of (pitch, length) end to end; the bar length is fixed so a short bar rests.
std::vector<Note> Melody(const std::vector<Bar>& bars, float beatsPerBar) {
  std::vector<Note> notes;
  for (size_t b = 0; b < bars.size(); ++b) {
    float at = static_cast<float>(b) * beatsPerBar;
    for (auto [midi, beats] : bars[b]) {
      if (midi > 0) notes.push_back({at, beats, midi, 1.0f});
      at += beats;
    }
  }
  return notes;
}

void SoftKick(Sound& s, float at) {
  s.Tone(at, 0.03f, 130, 52, 0.55f, Wave::kSine, {0.003f, 0.09f, 0, 0.04f});
}

void SoftShaker(Sound& s, float at, float level, uint32_t seed) {
  s.Noise(at, 0.02f, level, {5000, 11000}, {6000, 12000}, {0.004f, 0.03f, 0, 0.02f}, seed);
}

Sound BouncyTune() {
  constexpr float kBpm = 120, kBeat = 60.0f / kBpm;
  constexpr int kBars = 12;
  Sound s(kBars * 4 * kBeat + 1.5f);
  const std::vector<Bar> tune = {
      {{72, .5f}, {76, .5f}, {79, 1}, {76, 1}, {72, 1}},
      {{74, .5f}, {76, .5f}, {77, 1}, {76, 1}, {74, 1}},
      {{77, 1}, {81, 1}, {79, 1}, {77, 1}},
      {{76, 1}, {74, 1}, {71, 1}, {67, 1}},
      {{72, .5f}, {74, .5f}, {76, 1}, {81, 1}, {79, 1}},
      {{77, .5f}, {76, .5f}, {74, 1}, {77, 1}, {76, 1}},
      {{74, 1}, {79, 1}, {77, .5f}, {76, .5f}, {74, 1}},
      {{72, 2}, {67, 1}, {72, 1}},
      {{79, .5f}, {79, .5f}, {76, 1}, {79, 1}, {84, 1}},
      {{81, 1}, {77, 1}, {81, .5f}, {79, .5f}, {77, 1}},
      {{79, 1}, {74, 1}, {76, .5f}, {77, .5f}, {74, 1}},
      {{72, 3}},
  };
  // C C F G | Am F G C | C F G C, as roots.
  const int roots[kBars] = {48, 48, 53, 55, 57, 53, 55, 48, 48, 53, 55, 48};
  std::vector<Note> bass, chords;
  for (int bar = 0; bar < kBars; ++bar) {
    float at = static_cast<float>(bar) * 4;
    int r = roots[bar] - 12;
    bool minor = roots[bar] == 57;
    bool last = bar == kBars - 1;
    bass.push_back({at, 1, r, 1});
    if (!last) {
      bass.push_back({at + 1, 1, r + 7, 0.8f});
      bass.push_back({at + 2, 1, r + 12, 0.9f});
      bass.push_back({at + 3, 1, r + 7, 0.8f});
    }
    for (int step : {0, minor ? 3 : 4, 7}) {
      chords.push_back({at, last ? 3.0f : 3.8f, roots[bar] + 12 + step, 1});
    }
    if (!last) {
      for (int beat = 0; beat < 4; beat += 2) SoftKick(s, (at + static_cast<float>(beat)) * kBeat);
      for (int half = 0; half < 4; ++half) {
        SoftShaker(s, (at + static_cast<float>(half) + 0.5f) * kBeat, 0.12f,
                   static_cast<uint32_t>(100 + bar * 4 + half));
      }
    }
  }
  Play(s, Melody(tune, 4), kBpm, {Wave::kReed, {0.01f, 0.35f, 0.45f, 0.08f}, 0.3f});
  Play(s, bass, kBpm, {Wave::kTriangle, {0.008f, 0.25f, 0.4f, 0.06f}, 0.32f});
  Play(s, chords, kBpm, {Wave::kSine, {0.15f, 1.0f, 0.5f, 0.4f}, 0.07f});
  s.NormalizePeak(-7.0f);
  return s;
}

Sound Waltz() {
  constexpr float kBpm = 120, kBeat = 60.0f / kBpm;
  constexpr int kBars = 16;
  Sound s(kBars * 3 * kBeat + 1.5f);
  const std::vector<Bar> tune = {
      {{74, 1}, {79, 1}, {83, 1}},
      {{81, 2}, {79, 1}},
      {{76, 1}, {79, 1}, {84, 1}},
      {{81, 3}},
      {{83, 1}, {81, 1}, {79, 1}},
      {{76, 1}, {79, 1}, {83, 1}},
      {{81, 1}, {79, 1}, {76, 1}},
      {{74, 3}},
      {{74, .5f}, {76, .5f}, {79, 1}, {83, 1}},
      {{86, 2}, {83, 1}},
      {{84, 1}, {83, 1}, {81, 1}},
      {{78, 1}, {81, 1}, {86, 1}},
      {{83, 2}, {79, 1}},
      {{81, 1}, {79, 1}, {76, 1}},
      {{78, 1}, {81, 1}, {74, 1}},
      {{79, 3}},
  };
  // G G C D | G Em C D | G G C D | Em C D G: root and the chord's third and fifth.
  struct Chord {
    int root, third, fifth;
  };
  const Chord G{43, 59, 62}, C{48, 60, 64}, D{50, 57, 62}, Em{52, 59, 64};
  const Chord progression[kBars] = {G, G, C, D, G, Em, C, D, G, G, C, D, Em, C, D, G};
  std::vector<Note> bass, stabs;
  for (int bar = 0; bar < kBars; ++bar) {
    float at = static_cast<float>(bar) * 3;
    const Chord& ch = progression[bar];
    bool last = bar == kBars - 1;
    bass.push_back({at, last ? 3.0f : 1.0f, ch.root, 1});
    if (last) {
      for (int m : {ch.third, ch.fifth, ch.root + 24}) stabs.push_back({at, 3, m, 0.9f});
      continue;
    }
    // Oom-pah-pah: the bass on one, short soft chords on two and three.
    for (int beat = 1; beat < 3; ++beat) {
      for (int m : {ch.third, ch.fifth})
        stabs.push_back({at + static_cast<float>(beat), 0.4f, m, 0.8f});
    }
    SoftKick(s, at * kBeat);
    for (int beat = 0; beat < 3; ++beat) {
      SoftShaker(s, (at + static_cast<float>(beat)) * kBeat, beat == 0 ? 0.06f : 0.1f,
                 static_cast<uint32_t>(500 + bar * 3 + beat));
    }
  }
  Play(s, Melody(tune, 3), kBpm, {Wave::kBell, {0.006f, 0.45f, 0.25f, 0.15f}, 0.34f});
  Play(s, bass, kBpm, {Wave::kTriangle, {0.008f, 0.3f, 0.35f, 0.08f}, 0.34f});
  Play(s, stabs, kBpm, {Wave::kTriangle, {0.01f, 0.12f, 0.3f, 0.06f}, 0.09f});
  s.NormalizePeak(-7.0f);
  return s;
}

}  // namespace

std::vector<SoundJob> MusicTracks() {
  return {
      {"track_1.wav", BouncyTune},
      {"track_2.wav", Waltz},
  };
}

}  // namespace tinyphone::assets
