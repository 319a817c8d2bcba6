// The interface sounds: which source and which manner each operation uses.
#include "shell/sound_manager.h"

#include "platform/audio/source.h"

void SoundManager::OnCreate() {
  if (!inc_) inc_ = this;
}

SoundManager::ClipRef SoundManager::At(const std::vector<ClipRef>& clips, size_t index) {
  return index < clips.size() ? clips[index] : nullptr;
}

// A missing source or clip (a scene with shorter lists than the screens expect) plays nothing
// rather than failing the operation that wanted the sound.
void SoundManager::Restart(audio::Source* source, const ClipRef& clip) {
  if (!source || !clip) return;
  source->clip = clip;
  source->Play();
}

void SoundManager::OneShot(audio::Source* source, const ClipRef& clip, float volume) {
  if (!source || !clip) return;
  source->PlayOneShot(clip, volume);
}

void SoundManager::Click() {
  Restart(clickSound, At(clickClip, 0));
}
void SoundManager::Click(ClipRef clip) {
  Restart(clickSound, clip);
}
void SoundManager::Click(ClipRef clip, float volume) {
  OneShot(clickSound, clip, volume);
}
void SoundManager::Effect() {
  Restart(effectSound, At(effectClip, 0));
}
void SoundManager::Effect(ClipRef clip) {
  Restart(effectSound, clip);
}
void SoundManager::Effect(ClipRef clip, float volume) {
  OneShot(effectSound, clip, volume);
}
void SoundManager::Backsound() {
  Restart(backsound, At(backsoundClip, 0));
}
void SoundManager::Backsound(ClipRef clip) {
  Restart(backsound, clip);
}
