// Turns a video site's page URL into a media URL FFmpeg can open, by running the site
// resolver program (yt-dlp) with an argument vector, never a shell, under a time limit.
//
//   UrlResolver resolver;                     // "yt-dlp" from PATH
//   auto media = resolver.Resolve(page, Quality::HD, abort, error);
//
// Only one http(s) URL on the program's first line counts; anything else is refused. When the
// program fails, the last line it wrote to its error stream is the error's end.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/video/video_backend.h"

namespace video {

class UrlResolver {
 public:
  std::string program = "yt-dlp";
  double timeLimitSeconds = 20;

  // The program's arguments after its name, for `url` at `quality` (at most 480, 720 or 1080
  // lines where the height is known, picture and sound in one file where there is one).
  static std::vector<std::string> Arguments(const std::string& url, Quality quality);

  // Blocks until the program answers and ends, the time limit passes or `abort` turns true
  // (checked every few tens of milliseconds); a program still running then is killed with all
  // it started, and reaped. Nothing and a one-line `error` on any failure.
  std::optional<std::string> Resolve(const std::string& url, Quality quality,
                                     const std::atomic<bool>& abort, std::string& error) const;

  // An http(s) URL of printable characters without spaces.
  static bool IsMediaUrl(const std::string& url);
};

}  // namespace video
