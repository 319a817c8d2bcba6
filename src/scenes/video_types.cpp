#include "scenes/video_types.h"

#include "platform/ui/animator.h"
#include "platform/ui/mask.h"
#include "platform/ui/page_scroller.h"
#include "platform/video/streaming_video_player.h"
#include "shell/main_menu_controller.h"
#include "video/video_player_controller.h"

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
  r.Component<C>("MainMenuController")
      .Field("scrennmask", &C::scrennmask)
      .Field("youtubePlayer", &C::youtubePlayer)
      .Field("panelVideoSelect", &C::panelVideoSelect)
      .Field("panelVideoControl", &C::panelVideoControl)
      .Field("panelVideoPause", &C::panelVideoPause)
      .Field("panelVideoFinsih", &C::panelVideoFinsih)
      .Field("panelVideoScreen", &C::panelVideoScreen)
      .Field("videoScreenLayout", &C::videoScreenLayout)
      .Field("videoLoadingAnim", &C::videoLoadingAnim)
      .Field("ytScrollSnap", &C::ytScrollSnap)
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
