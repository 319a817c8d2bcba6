/*
 * Binds the names a scene uses to C++ members for the streaming player, for a component registered
 * by name alone, and for the video part of the phone controller.
 */
#include "scenes/video_types.h"

#include "platform/ui/animator.h"
#include "platform/ui/mask.h"
#include "platform/ui/page_scroller.h"
#include "platform/video/streaming_video_player.h"
#include "shell/main_menu_controller.h"
#include "video/video_player_controller.h"
#include "video/video_screen.h"

namespace scenes {

void RegisterVideoTypes(Registry& r) {
  using Player = video::StreamingVideoPlayer;
  r.Component<Player>("StreamingVideoPlayer")
      .Field("onStarted", &Player::onStarted)
      .Field("onPaused", &Player::onPaused)
      .Field("onFinished", &Player::onFinished)
      .Op("SetUrl", &Player::SetUrl)
      .Op("SetQuality", &Player::SetQuality)
      .Op("Play", &Player::Play)
      .Op("Replay", &Player::Replay)
      .Op("TogglePause", &Player::TogglePause);
  r.Component<VideoPlayerController>("VideoPlayerController");

  using C = MainMenuController;
  // The fields sit on the VideoScreen and are reached through the controller's `Video` accessor.
  // The quoted names are what a scene has to write, odd spellings such as `scrennmask` and
  // `panelVideoFinsih` included, so renaming a member must not change its string.
  // SetVideoScreenFade has two overloads, and its bare address would be ambiguous: the cast picks
  // the one that takes two bools and returns nothing, not the one that takes a duration and
  // returns a routine for its caller to start.
  r.Component<C>("MainMenuController")
      .Field("scrennmask", &C::Video, &VideoScreen::scrennmask)
      .Field("youtubePlayer", &C::Video, &VideoScreen::youtubePlayer)
      .Field("panelVideoSelect", &C::Video, &VideoScreen::panelVideoSelect)
      .Field("panelVideoControl", &C::Video, &VideoScreen::panelVideoControl)
      .Field("panelVideoPause", &C::Video, &VideoScreen::panelVideoPause)
      .Field("panelVideoFinsih", &C::Video, &VideoScreen::panelVideoFinsih)
      .Field("panelVideoScreen", &C::Video, &VideoScreen::panelVideoScreen)
      .Field("videoScreenLayout", &C::Video, &VideoScreen::videoScreenLayout)
      .Field("videoLoadingAnim", &C::Video, &VideoScreen::videoLoadingAnim)
      .Field("ytScrollSnap", &C::Video, &VideoScreen::ytScrollSnap)
      .Op("ChooseVideo", &C::ChooseVideo)
      .Op("PlayVideo", &C::PlayVideo)
      .Op("ResumeVideo", &C::ResumeVideo)
      .Op("RetryVideo", &C::RetryVideo)
      .Op("BackVideoPlayer", &C::BackVideoPlayer)
      .Op("CloseVideoPlayer", &C::CloseVideoPlayer)
      .Op("HandleVideoStarted", &C::HandleVideoStarted)
      .Op("HandleVideoPaused", &C::HandleVideoPaused)
      .Op("HandleVideoFinish", &C::HandleVideoFinish)
      .Op("SetVideoScreenFade", static_cast<void (C::*)(bool, bool)>(&C::SetVideoScreenFade));
}

}  // namespace scenes
