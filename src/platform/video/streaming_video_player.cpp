/*
 * Drives one video session at a time and puts its picture into the object's Image. Play and Replay
 * go through Open, which ends the old session, wires the new one's events to the listener lists
 * and starts ticking. Each Tick updates the session and passes on a picture it has not yet shown;
 * hiding the object goes through Close.
 */
#include "platform/video/streaming_video_player.h"

#include <algorithm>

#include "platform/device/device_log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"

namespace video {

StreamingVideoPlayer::~StreamingVideoPlayer() = default;

void StreamingVideoPlayer::Trace(const std::string& detail) {
  world().trace().Write("video", detail);
}

void StreamingVideoPlayer::SetUrl(std::string url) {
  // Traced before the move, which leaves `url` without a dependable value.
  Trace("url " + url);
  url_ = std::move(url);
}

void StreamingVideoPlayer::SetQuality(int quality) {
  Trace("quality " + std::to_string(quality));
  // The trace has the number as asked, the player the clamped one: 7 is traced as 7 and kept as 2,
  // FullHD.
  quality_ = static_cast<Quality>(std::clamp(quality, 0, 2));
}

void StreamingVideoPlayer::Play(std::string url) {
  Trace("play " + url);
  url_ = std::move(url);
  Open();
}

void StreamingVideoPlayer::Replay() {
  Trace("replay");
  Open();
}

void StreamingVideoPlayer::TogglePause() {
  Trace("toggle");
  if (session_) session_->SetPaused(!session_->paused());
}

void StreamingVideoPlayer::OnEnable() {
  Trace("shown");
}

void StreamingVideoPlayer::OnDisable() {
  Trace("hidden");
  Close();
}

ui::Image* StreamingVideoPlayer::Screen() {
  return gameObject().GetComponent<ui::Image>();
}

void StreamingVideoPlayer::Open() {
  // Comes before the checks below, so a call that cannot open anything still ends the previous
  // video.
  Close();
  // A hidden player plays nothing: showing it again does not resume a video of its own.
  if (!IsActiveAndAlive()) return;
  auto* backend = world().services().Find<VideoBackend>();
  if (!backend) return;
  // The callbacks hold a handle and test it before use, as the session may raise an event when the
  // player is gone.
  engine::Handle<StreamingVideoPlayer> self(this);
  SessionEvents events;
  events.started = [self] {
    if (self) self->onStarted.Invoke();
  };
  events.paused = [self] {
    if (self) self->onPaused.Invoke();
  };
  events.finished = [self] {
    if (self) self->onFinished.Invoke();
  };
  events.failed = [self](const std::string& reason) {
    if (!self) return;
    if (auto* log = self->world().services().Find<device::DeviceLog>()) log->Write(reason);
  };
  session_ = backend->Open(url_, quality_, std::move(events));
  ticking_.Start(world());
}

void StreamingVideoPlayer::Close() {
  ticking_.Stop();
  // A session whose own event closes it goes once its Update has returned.
  if (updating_)
    retired_ = std::move(session_);
  else
    session_.reset();
  if (shown_) {
    // The Image is cleared only if it still shows this player's picture; one set by other code
    // since then stays.
    if (auto* image = Screen(); image && image->picture == shown_) image->picture = nullptr;
    shown_.reset();
  }
}

void StreamingVideoPlayer::Tick(const engine::Time&) {
  if (!session_) return;
  VideoSession* session = session_.get();
  updating_ = true;
  session->Update();
  updating_ = false;
  retired_.reset();
  // A listener called from Update may have closed or replaced the session; a new one's picture
  // waits for a later tick.
  if (session_.get() != session) return;
  auto picture = session_->picture();
  // The picture changes in place, so the Image needs the pointer once per session, not once per
  // frame.
  if (picture && picture != shown_) {
    shown_ = std::move(picture);
    if (auto* image = Screen()) {
      image->sprite = nullptr;
      image->picture = shown_;
    }
  }
}

}  // namespace video
