// Plays video with FFmpeg: any URL it opens (local files, http(s), HLS), and a video site's
// page through the URL resolver. Per session a reader thread demuxes and decodes the sound
// (resampled into the app's mixer as a live stream), a picture thread decodes and converts to
// RGBA, at the size the picture was last drawn, into a queue of a few frames; the main thread
// shows the picture the sound has reached in the session's one VideoPicture.
//
// Network reads have a time limit and an interrupt: closing a session never waits for a
// server, its threads finish on their own and free what they hold. A stream from the network
// opens only network addresses, whatever its playlists name; a local path must be a regular
// file. A URL that cannot be opened or decoded raises `failed` once, in plain words, and never
// `started`; one that breaks off after it started (a dropped connection, a file cut short)
// raises `failed` with the reason just before `finished`. The picture follows the stream's
// size and pixel format from frame to frame; a side over 8192 is refused.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/video/url_resolver.h"
#include "platform/video/video_backend.h"

namespace audio {
class Mixer;
}

namespace video {

class DesktopVideoBackend final : public VideoBackend {
 public:
  struct Settings {
    std::filesystem::path assets;       // a URL without a scheme names a file here
    double networkTimeoutSeconds = 10;  // for opening and for each read
    int frameQueue = 3;                 // decoded pictures waiting to be shown
    bool useResolver = true;            // http(s) pages FFmpeg cannot open go to the resolver
    UrlResolver resolver;
  };

  // `mixer` (may be null: pictures then follow the wall clock) must outlive the backend.
  DesktopVideoBackend(audio::Mixer* mixer, Settings settings);
  ~DesktopVideoBackend() override;

  std::unique_ptr<VideoSession> Open(const std::string& url, Quality quality,
                                     SessionEvents events) override;
  // Loads FFmpeg's libraries on a worker, once per process.
  void Prepare() override;

  // Worker threads of closed sessions still winding down, in all backends.
  static int RunningWorkers();
  // Waits up to `seconds` for them; true when none is left.
  static bool WaitForWorkers(double seconds);

 private:
  audio::Mixer* mixer_;
  Settings settings_;
};

}  // namespace video
