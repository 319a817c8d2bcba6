// The audio of one world: its mixer, its output device and the frame's part in sound.
// Sources find it in the world's services; the app makes it after the world, drops it before.
//
// It registers itself as the world's AudioSystem service and as a ticker; a Source binds to
// it when first enabled or used (a Source that finds none keeps time on its own).
// Each frame (the engine's advance phase) it hands every source's fields to its voice, then
// lets the device advance: the null device renders exactly the frame's share of samples, a
// sound card pulls on its own thread. The device starts as a NullOutputDevice; the desktop
// app swaps in an SdlOutputDevice when one opens and keeps the null one when it does not.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/null_output_device.h"
#include "platform/audio/output_device.h"
#include "platform/engine/handle.h"
#include "platform/engine/ticker.h"

namespace engine {
class World;
}

namespace audio {

class Source;

class AudioSystem final : public engine::Ticker {
 public:
  explicit AudioSystem(engine::World& world);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  Mixer& mixer() { return mixer_; }
  OutputDevice& device() { return *device_; }
  // The device when it is the null one (to record or inspect what it rendered), else null.
  NullOutputDevice* nullDevice() { return dynamic_cast<NullOutputDevice*>(device_.get()); }
  // Replaces the device; null puts a fresh NullOutputDevice back.
  void SetDevice(std::unique_ptr<OutputDevice> device);

  void Tick(const engine::Time& time) override;
  // Sources are synced in the frames that change them; the card keeps time by itself.
  double NextTickIn(const engine::Time&) const override { return engine::kNothingDue; }

  // The phone's volume: each of `owners` (the sources the settings page lists) is set to it
  // with SetVolume, in order, and everything else `world` plays (music, a video's sound, a
  // recording played back) follows it through the mixer's master volume; the owners are heard
  // at it once, not twice. Without an audio system only the owners change.
  static void SetPhoneVolume(engine::World& world, float volume, std::span<Source* const> owners);

 private:
  friend class Source;
  std::shared_ptr<Voice> Adopt(Source& source);

  engine::World& world_;
  Mixer mixer_;
  std::unique_ptr<OutputDevice> device_;  // after the mixer: closes before it goes
  std::vector<engine::Handle<Source>> sources_;
};

}  // namespace audio
