// Notes on a beat grid and the voice that plays them: the small sequencer behind the
// background loop and the music tracks.
#pragma once

#include <vector>

#include "sound.h"

namespace tinyphone::assets {

struct Note {
  float beat = 0;   // start, in beats from the beginning
  float beats = 1;  // held length, in beats
  int midi = 60;    // pitch, 60 = middle C
  float velocity = 1;
};

struct Voice {
  Wave wave = Wave::kSine;
  Envelope envelope;
  float amplitude = 0.2f;
};

float MidiToHz(int midi);
void Play(Sound& sound, const std::vector<Note>& notes, float bpm, const Voice& voice,
          float offsetSeconds = 0);

}  // namespace tinyphone::assets
