// A sound on a scene object: one main clip (restart, delayed start, pause, seek, loop) plus
// one-shots mixed over it, at its own volume, into an output group of the mixer.
//
// The fields are set by the scene loader and may be changed at any time; the audio system
// applies them every frame (the operations apply them at once). With an AudioSystem in the
// world's services the source is heard through its mixer; without one it still keeps time
// (isPlaying ends with the clip, delays run out) from the frames' real time, so logic and
// traces do not depend on having sound. Time is real time: a time scale of 0 does not stop
// sound, as a sound card would not.
//
// Operations and what they do to the main clip:
//   Play()             start from 0; restarts a clip that plays or is paused. A position set
//                      with SetTime while stopped is where it starts. One-shots go on.
//   PlayDelayed(s)     as Play after s seconds of silence; isPlaying() is true while it waits.
//   PlayOneShot(c, v)  plays c once at volume scale v over whatever plays; changes nothing else.
//   Pause()/UnPause()  hold and release everything sounding, keeping positions.
//   Stop()             silence everything, rewind to 0.
// Each writes the trace line "sound SOURCE CLIP OP", OP one of restart, delayed SECONDS,
// oneshot, pause, unpause, stop (SOURCE: the object's name; CLIP: "none" without a clip).
// Disabling the object stops the source without a trace line; enabling it plays the clip if
// playOnAwake is set.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/clip.h"
#include "platform/audio/frame_share.h"
#include "platform/audio/voice.h"
#include "platform/engine/component.h"
#include "platform/engine/ticker.h"

namespace engine {
class World;
}

namespace audio {

class Source final : public engine::Component, private engine::Ticker {
 public:
  std::shared_ptr<const Clip> clip;
  float volume = 1;  // kept as set; applied clamped to 0..1
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;
  std::string outputGroup = "master";  // whose snapshot volume applies

  Source() = default;
  ~Source() override;

  void Play();
  void PlayDelayed(double seconds);
  void PlayOneShot(std::shared_ptr<const Clip> oneShot, float volumeScale = 1);
  void Pause();
  void UnPause();
  void Stop();
  void SetVolume(float value);

  bool isPlaying() const;
  bool isPaused() const;
  // Position of the main clip in seconds; setting it seeks, clamped to 0..the clip's length.
  double time() const;
  void SetTime(double seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsFrame() const override { return false; }

 private:
  friend class AudioSystem;
  Voice& Bind();
  // Hands the fields to the voice.
  void Sync();
  void Unbind();
  void WriteTrace(const std::shared_ptr<const Clip>& shown, const std::string& op);
  // Only for a source no audio system plays: moves its voice on with the frame.
  void Tick(const engine::Time& time) override;

  std::shared_ptr<Voice> voice_;
  bool carriesMaster_ = false;          // its volume is the phone's (AudioSystem::SetPhoneVolume)
  engine::World* tickWorld_ = nullptr;  // set while ticking on its own
  FrameShare share_;
};

}  // namespace audio
