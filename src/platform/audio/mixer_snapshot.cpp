/*
 * Turns the object's name and its group list into a Snapshot and hands it to the world's mixer, or
 * only traces the request when the world has no AudioSystem.
 */
#include "platform/audio/mixer_snapshot.h"

#include <cstdio>

#include "platform/audio/audio_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace audio {

Snapshot MixerSnapshot::AsSnapshot() const {
  Snapshot snapshot{gameObject().name(), {}};
  for (const GroupVolume& g : groups) snapshot.groupVolumes[g.group] = g.volume;
  return snapshot;
}

void MixerSnapshot::TransitionTo(float seconds) {
  if (auto* system = world().services().Find<AudioSystem>()) {
    system->mixer().TransitionTo(AsSnapshot(), seconds);
    // The mixer does its own tracing, so falling through could log the glide twice.
    return;
  }
  char detail[48];
  std::snprintf(detail, sizeof detail, " %g", seconds > 0 ? static_cast<double>(seconds) : 0.0);
  world().trace().Write("mixer", gameObject().name() + detail);
}

}  // namespace audio
