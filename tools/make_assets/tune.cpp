// Turns beat-grid notes into tones. Held lengths are shortened a touch so repeated notes of
// the same pitch are heard as separate notes rather than one long one.
#include "tune.h"

#include <cmath>

namespace tinyphone::assets {

float MidiToHz(int midi) {
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

void Play(Sound& sound, const std::vector<Note>& notes, float bpm, const Voice& voice,
          float offsetSeconds) {
  float beat = 60.0f / bpm;
  for (const Note& n : notes) {
    float hz = MidiToHz(n.midi);
    sound.Tone(offsetSeconds + n.beat * beat, n.beats * beat * 0.9f, hz, hz,
               voice.amplitude * n.velocity, voice.wave, voice.envelope);
  }
}

}  // namespace tinyphone::assets
