// What a streaming video player asks of the platform: open a URL at a quality, and a session
// that plays it. Desktop sessions decode with FFmpeg; simulated ones do what a scenario says.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/time.h"
#include "platform/video/video_picture.h"

namespace video {

// Standard, HD and full HD: at most 480, 720 and 1080 lines where a source offers a choice.
enum class Quality { Standard = 0, HD = 1, FullHD = 2 };

// Called on the main thread only, from the session's Update or a scenario command.
struct SessionEvents {
  std::function<void()> started;   // the first picture is up
  std::function<void()> paused;    // paused by something other than the player's own toggle
  std::function<void()> finished;  // the end of the stream has been shown
  // One line, the URL and why: before `started` the video will not play; after it the stream
  // broke off, and `finished` follows at once.
  std::function<void(const std::string&)> failed;
};

// One URL being played. Destroying it stops playback and releases the decoder at once: it
// never waits for a stalled server.
class VideoSession {
 public:
  virtual ~VideoSession() = default;
  virtual void SetPaused(bool paused) = 0;
  virtual bool paused() const = 0;
  // Main thread, once a frame: takes the picture due now and raises what has happened.
  virtual void Update() = 0;
  // Seconds until an Update next has something to do: the next picture's time while playing
  // (see engine::kNothingDue). The default, every frame, is always right.
  virtual double NextPictureIn() const { return 0; }
  // The picture to show, changed in place from one to the next (null before the first).
  virtual std::shared_ptr<VideoPicture> picture() const = 0;
};

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  // Any URL string is safe here: one that cannot be played is a session that never starts
  // and raises `failed` once.
  virtual std::unique_ptr<VideoSession> Open(const std::string& url, Quality quality,
                                             SessionEvents events) = 0;
  // Readies what playing needs (the desktop's FFmpeg libraries) on a thread of its own, so the
  // first Open does not wait for it: called when videos may soon be chosen. Never blocks.
  virtual void Prepare() {}
};

}  // namespace video
