/*
 * Gives the registry the names by which scenes reach the music player, its disc, and the games and
 * music parts of the main menu controller. It only pairs strings with member pointers; the values
 * are checked and the operations called by the registry's own code.
 */
#include "scenes/media_types.h"

#include "media/games_screen.h"
#include "media/music_player.h"
#include "media/music_screen.h"
#include "media/turning_disc.h"
#include "platform/audio/mixer_snapshot.h"
#include "platform/audio/source.h"
#include "platform/ui/image.h"
#include "platform/ui/page_scroller.h"
#include "platform/ui/scrolling_title.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "shell/main_menu_controller.h"

namespace scenes {

void RegisterMediaTypes(Registry& r) {
  using P = MusicPlayer;
  // The strings repeat the members' spelling exactly, m_Volumen and onChangeVolumen included.
  // Bindings find an operation by its full text, such as "MusicPlayer.PlayPause", so renaming one
  // here makes the scenes that use the old name fail their check.
  r.Component<P>("MusicPlayer")
      .Field("m_Clip", &P::m_Clip)
      .Field("m_Volumen", &P::m_Volumen)
      .Field("SaveVolumen", &P::SaveVolumen)
      .Field("LerpVolumen", &P::LerpVolumen)
      .Field("m_Repeat", &P::m_Repeat)
      .Field("NormalSnapShot", &P::NormalSnapShot)
      .Field("SwitchSnapShot", &P::SwitchSnapShot)
      .Field("PlayPauseImage", &P::PlayPauseImage)
      .Field("PlaySprite", &P::PlaySprite)
      .Field("PauseSprite", &P::PauseSprite)
      .Field("MuteImage", &P::MuteImage)
      .Field("MuteSprite", &P::MuteSprite)
      .Field("UnMuteSprite", &P::UnMuteSprite)
      .Field("CurrentTimeText", &P::CurrentTimeText)
      .Field("DurationText", &P::DurationText)
      .Field("ProgressSlider", &P::ProgressSlider)
      .Field("VolumenSlider", &P::VolumenSlider)
      .Field("RepeatImage", &P::RepeatImage)
      .Probe("ProgressSelect", &P::ProgressSelect)
      .Probe("mMute", &P::mMute)
      .Probe("CurrentClip", &P::CurrentClip)
      .Probe("VolumenKey", &P::VolumenKey)
      .Probe("mSource", &P::mSource)
      .Probe("mTitle", &P::mTitle)
      .Op("PlayPause", &P::PlayPause)
      .Op("Play", &P::Play)
      .Op("Stop", &P::Stop)
      .Op("ChangeClip", &P::ChangeClip)
      .Op("NewClip", &P::NewClip)
      .Op("Mute", &P::Mute)
      .Op("ChangeRepeat", &P::ChangeRepeat)
      .Op("OnSelectProgress", &P::OnSelectProgress)
      .Op("onChangeVolumen", &P::onChangeVolumen);

  // Has fields but no operations, so no binding can call it.
  r.Component<TurningDisc>("TurningDisc")
      .Field("source", &TurningDisc::source)
      .Field("degreesPerSecond", &TurningDisc::degreesPerSecond);

  using C = MainMenuController;
  // Each field is reached in two steps, through the controller's Games or Music part and then the
  // member inside it, while the operations are methods of the controller itself. A binding
  // therefore writes "MainMenuController.PlayClip", with no mention of the part.
  r.Component<C>("MainMenuController")
      .Field("panelGame", &C::Games, &GamesScreen::panelGame)
      .Field("gameScroller", &C::Games, &GamesScreen::gameScroller)
      .Field("panelMusicPlayer", &C::Music, &MusicScreen::panelMusicPlayer)
      .Field("musicPlayerCore", &C::Music, &MusicScreen::musicPlayerCore)
      .Op("ShowPanelGame", &C::ShowPanelGame)
      .Op("ClosePanelGame", &C::ClosePanelGame)
      .Op("PlayGame", &C::PlayGame)
      .Op("ShowMusicPlayer", &C::ShowMusicPlayer)
      .Op("CloseMusicPlayer", &C::CloseMusicPlayer)
      .Op("SetMusicPlayerVolume", &C::SetMusicPlayerVolume)
      .Op("PlayClip", &C::PlayClip);
}

}  // namespace scenes
