// The music player's four tracks, cheerful tunes of one and a half to two minutes: a bouncy
// tune in C, a gentle waltz in G, a duck parade march in F and a bubbly hop in D. Each is a
// melody over a chord progression, played through several times with the lead changing voice
// and octave from one pass to the next, and a held chord at the very end.
#include <utility>

#include "jobs.h"
#include "loudness.h"
#include "tune.h"

namespace tinyphone::assets {
namespace {

using Bar = std::vector<std::pair<int, float>>;  // (midi or 0 for a rest, beats)

// Values are MIDI numbers. The last two are simply the upper chord notes and need not be the real
// third and fifth: C is {36, 64, 67}, giving E and G, but F is {41, 65, 69}, giving F and A.
struct Chord {
  int root, third, fifth;  // the root in the bass octave, the others where the chords sit
};

enum class Groove {
  kWalking,  // 4/4: the bass steps root, fifth, octave, fifth under held chords
  kOomPah,   // 3/4: the bass on one, short chords on two and three
};

struct Arrangement {
  float bpm;
  int beatsPerBar;
  Groove groove;
  // A bar's start is worked out from its number, not from the notes before it. Beats that fall
  // short leave a silence, as the closing {72, 3} does in 4/4, and too many would overlap the next
  // bar.
  std::vector<Bar> melody;
  // Arrange looks these up by melody bar without a check, so a shorter list would be read past its
  // end.
  std::vector<Chord> chords;  // one a bar, as many as the melody has bars
  int passes;
  Voice lead;     // odd passes
  Voice altLead;  // even passes, an octave up
  Voice bass;
  Voice harmony;
};

// The time here and in SoftShaker is in seconds, while the note lists count beats, so callers
// multiply by the beat length. The pitch drops from 130 to 52, which gives the thump.
void SoftKick(Sound& s, float at) {
  s.Tone(at, 0.03f, 130, 52, 0.55f, Wave::kSine, {0.003f, 0.09f, 0, 0.04f});
}

void SoftShaker(Sound& s, float at, float level, uint32_t seed) {
  s.Noise(at, 0.02f, level, {5000, 11000}, {6000, 12000}, {0.004f, 0.03f, 0, 0.02f}, seed);
}

// Walks through the passes bar by bar, writing the drums straight into the sound and collecting
// the pitched notes in four lists. Play then renders each list with its own voice on top of the
// drums, and the finished mix is levelled once.
Sound Arrange(const Arrangement& a) {
  const float beat = 60.0f / a.bpm;
  const auto bars = static_cast<int>(a.melody.size());
  const float passBeats = static_cast<float>(bars * a.beatsPerBar);
  // The extra two seconds let the final chord ring out. Bouncy Balloon has 48 beats a pass, 4
  // passes and half a second a beat: 96 + 2 = 98 seconds.
  Sound s(static_cast<float>(a.passes) * passBeats * beat + 2.0f);
  std::vector<Note> lead, altLead, bass, harmony;
  // Counted up for each shaker hit so that no two hits in a track share a seed. The fixed start
  // gives the same seeds on each run.
  uint32_t seed = 100;
  for (int pass = 0; pass < a.passes; ++pass) {
    const bool finale = pass == a.passes - 1;
    const bool high = pass % 2 == 1;
    for (int bar = 0; bar < bars; ++bar) {
      const float at =
          static_cast<float>(pass) * passBeats + static_cast<float>(bar * a.beatsPerBar);
      float t = at;
      for (auto [midi, beats] : a.melody[static_cast<size_t>(bar)]) {
        // A rest adds no note, but the time below still moves on by its beats. In the high passes
        // the note goes to the other list, 12 semitones up, so the two voices can be rendered
        // separately.
        if (midi > 0) (high ? altLead : lead).push_back({t, beats, midi + (high ? 12 : 0), 1.0f});
        t += beats;
      }
      const Chord& ch = a.chords[static_cast<size_t>(bar)];
      // True for one bar in the whole track. It gets a held chord and a single kick, and the
      // continue skips the groove, so no steps or shakers run into the ending.
      const bool last = finale && bar == bars - 1;
      const auto barBeats = static_cast<float>(a.beatsPerBar);
      if (last) {
        bass.push_back({at, barBeats, ch.root, 1});
        for (int m : {ch.third, ch.fifth, ch.root + 24}) harmony.push_back({at, barBeats, m, 0.9f});
        SoftKick(s, at * beat);
        continue;
      }
      if (a.groove == Groove::kWalking) {
        // Semitones above the root: fifth 7, octave 12. With a C root of 36 the bass plays 36, 43,
        // 48, 43.
        const int steps[4] = {0, 7, 12, 7};
        for (int b = 0; b < a.beatsPerBar; ++b) {
          // The remainder keeps the index inside the four steps even for a bar of more than four
          // beats, and the first beat is a little stronger than the rest.
          bass.push_back({at + static_cast<float>(b), 1, ch.root + steps[b % 4], b ? 0.8f : 1.0f});
        }
        for (int m : {ch.root + 24, ch.third, ch.fifth}) {
          // The chord stops 0.2 beats early, at 3.8 of 4, so the next one starts afresh.
          harmony.push_back({at, barBeats - 0.2f, m, 1});
        }
        // Kicks fall on the first and third beats of a 4/4 bar. The shakers below come half a beat
        // after each beat, between the bass notes.
        for (int b = 0; b < a.beatsPerBar; b += 2) SoftKick(s, (at + static_cast<float>(b)) * beat);
        for (int b = 0; b < a.beatsPerBar; ++b) {
          SoftShaker(s, (at + static_cast<float>(b) + 0.5f) * beat, 0.12f, seed++);
        }
      } else {
        bass.push_back({at, 1, ch.root, 1});
        // Starts from 1 because the first beat belongs to the bass; in 3/4 the short chords land
        // on beats two and three.
        for (int b = 1; b < a.beatsPerBar; ++b) {
          for (int m : {ch.third, ch.fifth}) {
            harmony.push_back({at + static_cast<float>(b), 0.4f, m, 0.8f});
          }
        }
        SoftKick(s, at * beat);
        for (int b = 0; b < a.beatsPerBar; ++b) {
          // Here the shaker is on the beat, and softer on the first, where bass and kick already
          // sound.
          SoftShaker(s, (at + static_cast<float>(b)) * beat, b == 0 ? 0.06f : 0.1f, seed++);
        }
      }
    }
  }
  // Note times are still in beats, so each call needs the same tempo that placed the drums, or the
  // voices would drift away from them.
  Play(s, lead, a.bpm, a.lead);
  Play(s, altLead, a.bpm, a.altLead);
  Play(s, bass, a.bpm, a.bass);
  Play(s, harmony, a.bpm, a.harmony);
  // This has to follow the last Play, since each voice added changes the loudness of the mix.
  s.NormalizeLoudness(kProgrammeLufs);
  return s;
}

const Voice kReed{Wave::kReed, {0.01f, 0.35f, 0.45f, 0.08f}, 0.3f};
const Voice kBell{Wave::kBell, {0.006f, 0.45f, 0.25f, 0.15f}, 0.3f};
const Voice kBass{Wave::kTriangle, {0.008f, 0.25f, 0.4f, 0.06f}, 0.32f};
const Voice kPad{Wave::kSine, {0.15f, 1.0f, 0.5f, 0.4f}, 0.07f};
const Voice kStabs{Wave::kTriangle, {0.01f, 0.12f, 0.3f, 0.06f}, 0.09f};

// Four passes, so the reed leads the first and third, and the bell takes the second and fourth an
// octave up. The tune therefore ends in the high octave.
Sound BouncyBalloon() {
  const Chord C{36, 64, 67}, F{41, 65, 69}, G{43, 62, 67}, Am{45, 64, 69};
  return Arrange({120,
                  4,
                  Groove::kWalking,
                  {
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
                  },
                  {C, C, F, G, Am, F, G, C, C, F, G, C},
                  4,
                  kReed,
                  kBell,
                  kBass,
                  kPad});
}

Sound SunnyWaltz() {
  const Chord G{43, 59, 62}, C{48, 60, 64}, D{50, 57, 62}, Em{52, 59, 64};
  return Arrange({120,
                  3,
                  Groove::kOomPah,
                  {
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
                  },
                  {G, G, C, D, G, Em, C, D, G, G, C, D, Em, C, D, G},
                  5,
                  kBell,
                  kReed,
                  kBass,
                  kStabs});
}

// Twelve bars of four beats, five times over, make 240 beats, about 129 seconds at 112 beats a
// minute. With an odd number of passes the reed also plays the last one, in the written octave.
Sound DuckParade() {
  const Chord F{41, 65, 69}, Bb{46, 62, 65}, C{48, 64, 67}, Dm{50, 65, 69};
  return Arrange({112,
                  4,
                  Groove::kWalking,
                  {
                      {{65, 1}, {65, .5f}, {67, .5f}, {69, 1}, {65, 1}},
                      {{70, 1}, {69, 1}, {67, 2}},
                      {{72, 1}, {72, .5f}, {70, .5f}, {69, 1}, {67, 1}},
                      {{69, 1}, {65, 1}, {67, 2}},
                      {{65, 1}, {65, .5f}, {67, .5f}, {69, 1}, {72, 1}},
                      {{74, 1}, {72, 1}, {70, 1}, {69, 1}},
                      {{67, .5f}, {69, .5f}, {70, 1}, {67, 1}, {64, 1}},
                      {{65, 3}},
                      {{72, .5f}, {72, .5f}, {74, 1}, {72, 1}, {69, 1}},
                      {{70, .5f}, {70, .5f}, {72, 1}, {70, 1}, {67, 1}},
                      {{69, 1}, {72, 1}, {77, 1}, {74, 1}},
                      {{72, 2}, {67, 2}},
                  },
                  {F, Bb, F, C, F, Bb, C, F, Dm, Bb, F, C},
                  5,
                  kReed,
                  kBell,
                  kBass,
                  kPad});
}

// The first bar ends with a rest of one beat, written as note 0, so its beats still add up to
// four. Six passes of 48 beats at 132 a minute last about 131 seconds, with the bell leading first
// and the reed closing an octave up.
Sound BubbleHop() {
  const Chord D{38, 66, 69}, G{43, 67, 71}, A{45, 64, 69}, Bm{47, 66, 71};
  return Arrange({132,
                  4,
                  Groove::kWalking,
                  {
                      {{74, .5f}, {78, .5f}, {81, .5f}, {78, .5f}, {74, 1}, {0, 1}},
                      {{79, .5f}, {83, .5f}, {79, .5f}, {76, .5f}, {74, 2}},
                      {{76, .5f}, {78, .5f}, {79, .5f}, {81, .5f}, {83, 1}, {81, 1}},
                      {{78, 1}, {76, 1}, {73, 2}},
                      {{74, .5f}, {78, .5f}, {81, .5f}, {86, .5f}, {83, 1}, {81, 1}},
                      {{79, .5f}, {78, .5f}, {76, .5f}, {79, .5f}, {78, 2}},
                      {{76, 1}, {81, 1}, {78, .5f}, {76, .5f}, {73, 1}},
                      {{74, 2}, {69, 1}, {74, 1}},
                      {{71, .5f}, {74, .5f}, {78, 1}, {74, .5f}, {78, .5f}, {83, 1}},
                      {{79, .5f}, {81, .5f}, {83, 1}, {79, 2}},
                      {{78, .5f}, {79, .5f}, {81, 1}, {76, .5f}, {78, .5f}, {79, 1}},
                      {{74, 3}},
                  },
                  {D, G, G, A, D, G, A, D, Bm, G, A, D},
                  6,
                  kBell,
                  kReed,
                  kBass,
                  kPad});
}

}  // namespace

// The tunes are rendered when a job runs, not here. The .ogg ending matters: main() chooses the
// writer by it, and only the Ogg writer is given the title.
std::vector<SoundJob> MusicTracks() {
  return {
      {"track_1.ogg", BouncyBalloon, "Bouncy Balloon"},
      {"track_2.ogg", SunnyWaltz, "Sunny Waltz"},
      {"track_3.ogg", DuckParade, "Duck Parade"},
      {"track_4.ogg", BubbleHop, "Bubble Hop"},
  };
}

}  // namespace tinyphone::assets
