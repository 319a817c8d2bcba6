// The music app's player: an ordered list of tracks on one audio source, with play/pause,
// next and previous (a short mixer dip on the change), seek, mute, repeat, a volume that
// glides to its target and is remembered as "APVolumen", time texts and a scrolling title.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/clip.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/sprite.h"

namespace audio {
class MixerSnapshot;
class Source;
}  // namespace audio
namespace ui {
class Image;
class ScrollingTitle;
class Slider;
class Text;
}  // namespace ui
namespace scenes {
class Registry;
// Declared again here for the friend declaration below.
void RegisterMediaTypes(Registry& r);  // NOLINT(readability-redundant-declaration)
}  // namespace scenes

class MusicPlayer : public engine::Component {
 public:
  using ClipRef = std::shared_ptr<const audio::Clip>;
  using SpriteRef = std::shared_ptr<const ui::Sprite>;

  // ---- fields, in declared order; set in the scene ----
  std::vector<ClipRef> m_Clip;
  float m_Volumen = 1;
  bool SaveVolumen = true;
  float LerpVolumen = 8;
  bool m_Repeat = false;

 private:
  audio::MixerSnapshot* NormalSnapShot = nullptr;
  audio::MixerSnapshot* SwitchSnapShot = nullptr;

 public:
  ui::Image* PlayPauseImage = nullptr;
  SpriteRef PlaySprite;
  SpriteRef PauseSprite;
  ui::Image* MuteImage = nullptr;
  SpriteRef MuteSprite;
  SpriteRef UnMuteSprite;
  ui::Text* CurrentTimeText = nullptr;
  ui::Text* DurationText = nullptr;
  ui::Slider* ProgressSlider = nullptr;
  ui::Slider* VolumenSlider = nullptr;
  ui::Image* RepeatImage = nullptr;

 private:
  bool ProgressSelect = false;
  bool mMute = false;
  int CurrentClip = 0;

 public:
  static constexpr std::string_view VolumenKey = "APVolumen";

 private:
  engine::Handle<audio::Source> mSource;
  engine::Handle<ui::ScrollingTitle> mTitle;

 public:
  // ---- properties ----
  audio::Source* m_Source();
  ui::ScrollingTitle* m_Title();
  bool isDoneClip();

  // ---- operations bound to the screen's controls ----
  void PlayPause();
  void Play();
  void Stop();
  void ChangeClip(bool forward);
  void NewClip(ClipRef mClip, bool play);
  void Mute();
  void ChangeRepeat();
  void OnSelectProgress(bool b);
  void onChangeVolumen(float v);
  float GetDuration();
  float GetCurrentProgress();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  // While a track plays: when the time shown next changes (each whole second played, which is
  // also when a track's end is seen); at once while the volume eases.
  double NextFrameIn() const override;
  void OnDisable() override;

 private:
  friend void scenes::RegisterMediaTypes(scenes::Registry& r);
  void TimePlayed();
  void AutoChange();
  void VolumenControl();
  engine::Routine SwitchEffect();
  void ShowSprite(ui::Image* image, const SpriteRef& sprite);

  bool dipping_ = false;  // a change of track has the mix dipped and not yet back
};
