// The scene's streaming video player: a URL and a quality, play, play again and pause toggle,
// the picture drawn into its object's Image, and the started, paused and finished lists.
//
// Its object shown or hidden is its life: hiding it stops playback and releases the decoder.
// Every operation and both changes of visibility write "video url|quality|play|replay|toggle|
// shown|hidden" to the trace. The player needs a VideoBackend in the world's services; without
// one it traces and plays nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/ticker.h"
#include "platform/engine/ticker_link.h"
#include "platform/video/video_backend.h"

namespace ui {
class Image;
}

namespace video {

class StreamingVideoPlayer : public engine::Component, public engine::Ticker {
 public:
  engine::ListenerList onStarted;
  engine::ListenerList onPaused;
  engine::ListenerList onFinished;

  ~StreamingVideoPlayer() override;

  void SetUrl(std::string url);
  // 0 standard, 1 HD, 2 full HD; other values are kept to the nearest of these.
  void SetQuality(int quality);
  // Starts `url` from the beginning (it becomes the player's URL).
  void Play(std::string url);
  // Starts the player's URL again from the beginning.
  void Replay();
  // Playing becomes paused and paused playing; nothing while no video is open.
  void TogglePause();

  const std::string& url() const { return url_; }
  Quality quality() const { return quality_; }
  bool isOpen() const { return session_ != nullptr; }
  bool isPaused() const { return session_ && session_->paused(); }

  void Tick(const engine::Time& time) override;
  double NextTickIn(const engine::Time&) const override {
    return session_ ? session_->NextPictureIn() : engine::kNothingDue;
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool WantsFrame() const override { return false; }

 private:
  void Open();
  void Close();
  void Trace(const std::string& detail);
  ui::Image* Screen();

  std::string url_;
  Quality quality_ = Quality::FullHD;
  std::unique_ptr<VideoSession> session_;
  std::unique_ptr<VideoSession> retired_;
  bool updating_ = false;
  std::shared_ptr<VideoPicture> shown_;
  engine::TickerLink ticking_{*this};
};

}  // namespace video
