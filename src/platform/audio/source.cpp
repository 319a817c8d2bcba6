/*
 * The operations that write a trace line bind a voice on first use, hand it the public fields, act
 * on it and then log. An AudioSystem found in the world's services adopts the source and supplies
 * the voice; without one the source makes its own and registers as a ticker to move it on.
 */
#include "platform/audio/source.h"

#include <cstdio>

#include "platform/audio/audio_system.h"
#include "platform/audio/format.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace audio {

Source::~Source() {
  Unbind();
}

Voice& Source::Bind() {
  if (voice_) return *voice_;
  engine::World& world = this->world();
  if (auto* system = world.services().Find<AudioSystem>()) {
    voice_ = system->Adopt(*this);
  } else {
    voice_ = std::make_shared<Voice>();
    tickWorld_ = &world;
    world.AddTicker(this);
  }
  Sync();
  return *voice_;
}

// Runs from both OnDestroy and the destructor; clearing both pointers makes the second run do
// nothing.
void Source::Unbind() {
  if (voice_) voice_->Release();
  voice_.reset();
  if (tickWorld_) tickWorld_->RemoveTicker(this);
  tickWorld_ = nullptr;
}

void Source::Sync() {
  if (!voice_) return;
  voice_->SetClip(clip);
  voice_->Configure(Voice::Settings{volume, mute, loop, outputGroup, carriesMaster_});
  for (std::string& error : voice_->TakeErrors()) world().trace().Write("log", error);
}

void Source::Tick(const engine::Time& time) {
  if (!voice_) return;
  Sync();
  voice_->Advance(static_cast<size_t>(share_.Take(time.unscaledDeltaTime)));
}

void Source::WriteTrace(const std::shared_ptr<const Clip>& shown, const std::string& op) {
  const std::string clipName = shown ? shown->name : std::string("none");
  world().trace().Write("sound", gameObject().name() + " " + clipName + " " + op);
}

void Source::Play() {
  Bind();
  // Bind syncs only when it creates the voice, so one that already exists would otherwise start
  // with the fields of an earlier frame.
  Sync();
  voice_->Play(0);
  WriteTrace(clip, "restart");
}

void Source::PlayDelayed(double seconds) {
  Bind();
  Sync();
  voice_->Play(FramesFor(seconds));
  char op[48];
  // A negative delay is traced as 0: -2 gives "delayed 0".
  std::snprintf(op, sizeof op, "delayed %g", seconds > 0 ? seconds : 0.0);
  WriteTrace(clip, op);
}

void Source::PlayOneShot(std::shared_ptr<const Clip> oneShot, float volumeScale) {
  Bind();
  Sync();
  // Traced before the call, since the move may leave oneShot empty and the line would then name
  // "none".
  WriteTrace(oneShot, "oneshot");
  voice_->PlayOneShot(std::move(oneShot), volumeScale);
}

void Source::Pause() {
  Bind().Pause();
  WriteTrace(clip, "pause");
}

void Source::UnPause() {
  Bind().UnPause();
  WriteTrace(clip, "unpause");
}

void Source::Stop() {
  Bind().Stop();
  WriteTrace(clip, "stop");
}

void Source::SetVolume(float value) {
  volume = value;
  Sync();
}

bool Source::isPlaying() const {
  return voice_ && voice_->isPlaying();
}
bool Source::isPaused() const {
  return voice_ && voice_->isPaused();
}

double Source::time() const {
  return voice_ ? static_cast<double>(voice_->positionFrames()) / kSampleRate : 0.0;
}

void Source::SetTime(double seconds) {
  Bind();
  Sync();
  voice_->SetPosition(FramesFor(seconds));
}

void Source::OnEnable() {
  Bind();
  if (playOnAwake) Play();
}

void Source::OnDisable() {
  // Goes to the voice directly: Stop() would bind one where none exists and write a trace line.
  if (voice_) voice_->Stop();
}

void Source::OnDestroy() {
  Unbind();
}

}  // namespace audio
