// The phone scene's interface sounds: clicks, effects and background music, each on its own
// audio source, reached from every screen through SoundManager::Play().
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace audio {
class Source;
}

// Restart makes the clip the source's own and starts it from the beginning, cutting off what
// the source played; one-shot mixes the clip once over whatever plays and changes nothing.
// The sources' own volumes (the volume setting) apply to both.
class SoundManager : public engine::Component {
 public:
  using ClipRef = std::shared_ptr<const audio::Clip>;

  audio::Source* backsound = nullptr;
  audio::Source* clickSound = nullptr;
  audio::Source* effectSound = nullptr;
  std::vector<ClipRef> backsoundClip;  // 0: the default background music
  std::vector<ClipRef> clickClip;      // 0: default click, 1: menu click, 2: shutter
  std::vector<ClipRef> effectClip;     // 0: the default effect
  std::vector<ClipRef> pupsClip;       // pops, by index

  // The first live sound manager, or null; a later one leaves it in place.
  static SoundManager* Play() { return inc_.Get(); }

  void Click();
  void Click(ClipRef clip);
  void Click(ClipRef clip, float volume);
  void Effect();
  void Effect(ClipRef clip);
  void Effect(ClipRef clip, float volume);
  void Backsound();
  void Backsound(ClipRef clip);

 protected:
  void OnCreate() override;
  bool WantsFrame() const override { return false; }

 private:
  static void Restart(audio::Source* source, const ClipRef& clip);
  static void OneShot(audio::Source* source, const ClipRef& clip, float volume);
  // The clip at `index`, or null when the scene gave fewer.
  static ClipRef At(const std::vector<ClipRef>& clips, size_t index);

  static inline engine::Handle<SoundManager> inc_;
};
