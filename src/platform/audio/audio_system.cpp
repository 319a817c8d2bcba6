#include "platform/audio/audio_system.h"

#include "platform/audio/source.h"
#include "platform/engine/world.h"

namespace audio {

AudioSystem::AudioSystem(engine::World& world)
    : world_(world), mixer_(&world.trace()), device_(std::make_unique<NullOutputDevice>(mixer_)) {
  world_.services().Provide<AudioSystem>(this);
  world_.AddTicker(this);
}

AudioSystem::~AudioSystem() {
  world_.RemoveTicker(this);
  // The registry cannot forget an entry; a null one reads as "no audio system".
  world_.services().Provide<AudioSystem>(nullptr);
  device_.reset();  // stop the device thread before anything else goes
}

void AudioSystem::SetDevice(std::unique_ptr<OutputDevice> device) {
  device_.reset();  // two devices never pull from the mixer at once
  device_ = device ? std::move(device) : std::make_unique<NullOutputDevice>(mixer_);
}

std::shared_ptr<Voice> AudioSystem::Adopt(Source& source) {
  sources_.emplace_back(&source);
  return mixer_.CreateVoice();
}

void AudioSystem::SetPhoneVolume(engine::World& world, float volume,
                                 std::span<Source* const> owners) {
  for (Source* source : owners) {
    if (!source) continue;
    source->carriesMaster_ = true;
    source->SetVolume(volume);
  }
  if (auto* system = world.services().Find<AudioSystem>()) system->mixer().SetMasterVolume(volume);
}

void AudioSystem::Tick(const engine::Time& time) {
  std::erase_if(sources_, [](const engine::Handle<Source>& s) { return !s; });
  for (auto& source : sources_) source->Sync();
  mixer_.Collect();
  device_->Advance(time.unscaledDeltaTime);
}

}  // namespace audio
