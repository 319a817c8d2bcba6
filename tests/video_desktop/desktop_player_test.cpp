// The FFmpeg player on the generated timing fixture (a white flash and a beep at each whole
// second) served by a loopback HTTP server: started and finished, picture and sound together,
// a stalled server that cannot hold up closing, damaged files, and the page resolver.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "../support/loopback.h"
#include "platform/audio/format.h"
#include "platform/audio/mixer.h"
#include "platform/net/probe_module/httplib_abi.h"
#include "platform/video/desktop_video_backend.h"

namespace video {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kData = fs::path(TINYPHONE_SOURCE_DIR) / "tests/video_desktop/data";

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A loopback server: the fixture at /av_sync.webm, a page at /page.html, and at /stall.webm
// the fixture's first two thirds, after which that response sends nothing until the test ends.
class Server {
 public:
  Server() : fixture_(Bytes(kData / "av_sync.webm")) {
    server_.Get(R"(/av_sync\.(webm|mkv))", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(fixture_, "video/webm");
    });
    server_.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body>a video page</body></html>", "text/html");
    });
    server_.Get("/stall.webm", [this](const httplib::Request& req, httplib::Response& res) {
      // A look further into the file (the index at its end) is answered; the stream from
      // the start stalls.
      if (!req.ranges.empty() && req.ranges[0].first > 0) {
        res.set_content(fixture_, "video/webm");
        return;
      }
      res.set_content_provider(fixture_.size(), "video/webm",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 size_t part = fixture_.size() * 2 / 3;
                                 if (offset < part) {
                                   sink.write(fixture_.data() + offset, part - offset);
                                   return true;
                                 }
                                 while (!stop_)
                                   std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                 return false;
                               });
    });
    // The fixture's first two thirds, then the connection closes.
    server_.Get("/drop.webm", [this](const httplib::Request& req, httplib::Response& res) {
      if (!req.ranges.empty() && req.ranges[0].first > 0) {
        res.status = 416;
        return;
      }
      res.set_content_provider(fixture_.size(), "video/webm",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 size_t part = fixture_.size() * 2 / 3;
                                 if (offset >= part) return false;
                                 sink.write(fixture_.data() + offset, part - offset);
                                 return true;
                               });
    });
    // Whatever a test put at /page/NAME (a page with a video tag, generated media).
    server_.Get(R"(/page/([\w.]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      auto it = pages_.find(req.matches[1]);
      if (it == pages_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second.first, it->second.second);
    });
    // Says nothing at all, for as long as the test runs.
    server_.Get("/silent.webm", [this](const httplib::Request&, httplib::Response& res) {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.status = 503;
    });
    server_.Get(R"(/(\w+)\.m3u8)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      auto it = playlists_.find(req.matches[1]);
      if (it == playlists_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(
          "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:3.0,\n" + it->second + "\n#EXT-X-ENDLIST\n",
          "application/vnd.apple.mpegurl");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    stop_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Page(const std::string& name, std::string body, std::string type) {
    std::lock_guard lock(mutex_);
    pages_[name] = {std::move(body), std::move(type)};
  }
  // An HLS playlist at /NAME.m3u8 of one segment, `segment`.
  void Playlist(const std::string& name, const std::string& segment) {
    std::lock_guard lock(mutex_);
    playlists_[name] = segment;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> playlists_;
  std::map<std::string, std::pair<std::string, std::string>> pages_;
  std::string fixture_;
  httplib::Server server_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Renders the mix at a sound card's pace and notes when each beep starts.
class SoundCard {
 public:
  explicit SoundCard(audio::Mixer& mixer) : mixer_(mixer) {
    thread_ = std::thread([this] { Run(); });
  }
  ~SoundCard() {
    stop_ = true;
    thread_.join();
  }
  std::vector<Clock::time_point> Beeps() {
    std::lock_guard lock(mutex_);
    return beeps_;
  }

 private:
  void Run() {
    constexpr size_t kFrames = 240;  // 5 ms
    std::vector<float> buffer(kFrames * audio::kChannels);
    bool loud = false;
    auto next = Clock::now();
    while (!stop_) {
      mixer_.Render(buffer);
      auto now = Clock::now();
      float peak = 0;
      for (float v : buffer) peak = std::max(peak, std::abs(v));
      if (peak > 0.2f && !loud) {
        std::lock_guard lock(mutex_);
        beeps_.push_back(now);
      }
      loud = peak > 0.2f;
      next += std::chrono::microseconds(5000);
      std::this_thread::sleep_until(next);
    }
  }
  audio::Mixer& mixer_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Clock::time_point> beeps_;
  std::thread thread_;
};

struct Watch {
  int started = 0, finished = 0, failed = 0;
  std::string failure;
  SessionEvents Events() {
    SessionEvents e;
    e.started = [this] { ++started; };
    e.finished = [this] { ++finished; };
    e.failed = [this](const std::string& why) {
      ++failed;
      failure = why;
    };
    return e;
  }
};

bool White(const VideoPicture& s) {
  const uint8_t* px =
      &s.pixels()[(static_cast<size_t>(s.height() / 2) * s.width() + s.width() / 2) * 4];
  return px[0] > 200 && px[1] > 200 && px[2] > 200;
}

// Calls Update as a main thread would, every 2 ms, until `done` or `seconds`; notes when each
// white picture first shows.
std::vector<Clock::time_point> Drive(VideoSession& session, double seconds,
                                     const std::function<bool()>& done) {
  std::vector<Clock::time_point> flashes;
  bool wasWhite = false;
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end && !done()) {
    session.Update();
    auto picture = session.picture();
    bool white = picture && White(*picture);
    if (white && !wasWhite) flashes.push_back(Clock::now());
    wasWhite = white;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return flashes;
}

DesktopVideoBackend::Settings LocalSettings() {
  DesktopVideoBackend::Settings settings;
  settings.assets = kData;
  settings.networkTimeoutSeconds = 5;
  settings.useResolver = false;
  return settings;
}

// A mixer played by a sound card, the backend on it, and one session's events.
struct Rig {
  explicit Rig(DesktopVideoBackend::Settings settings = LocalSettings())
      : backend(&mixer, std::move(settings)) {}
  std::unique_ptr<VideoSession> Open(const std::string& url, Quality quality = Quality::HD) {
    watch = Watch();
    return backend.Open(url, quality, watch.Events());
  }
  audio::Mixer mixer;
  SoundCard card{mixer};
  DesktopVideoBackend backend;
  Watch watch;
};

TEST(DesktopVideo, PlaysToTheEndWithPictureAndSoundTogether) {
  Server server;
  Rig rig;
  Watch& watch = rig.watch;
  auto session = rig.Open(server.Url("/av_sync.webm"));
  auto flashes = Drive(*session, 10, [&] { return watch.finished > 0; });
  EXPECT_EQ(watch.started, 1);
  EXPECT_EQ(watch.finished, 1);
  EXPECT_EQ(watch.failed, 0) << watch.failure;
  auto beeps = rig.card.Beeps();
  ASSERT_EQ(flashes.size(), 3u);
  ASSERT_EQ(beeps.size(), 3u);
  // Measured on the wall clock: under the thread sanitizer's many-fold slowdown the decoder
  // lags the sound card by more than a frame, which says nothing of the player's timing.
#if !defined(__SANITIZE_THREAD__)
  for (size_t i = 0; i < 3; ++i) {
    double apart = std::chrono::duration<double>(flashes[i] - beeps[i]).count();
    EXPECT_LT(std::abs(apart), 0.040) << "flash and beep " << i << " apart by " << apart << " s";
  }
#endif
  session.reset();
  EXPECT_TRUE(DesktopVideoBackend::WaitForWorkers(2));
}

TEST(DesktopVideo, PausingHoldsThePictureAndTheSound) {
  Rig rig;
  Watch& watch = rig.watch;
  auto session = rig.Open("av_sync.webm", Quality::Standard);
  Drive(*session, 5, [&] { return watch.started > 0; });
  ASSERT_EQ(watch.started, 1) << watch.failure;
  session->SetPaused(true);
  auto flashes = Drive(*session, 1.5, [] { return false; });
  EXPECT_TRUE(flashes.empty());
  EXPECT_TRUE(rig.card.Beeps().empty()) << "paused, the first second's beep waits";
  session->SetPaused(false);
  flashes = Drive(*session, 1.5, [] { return false; });
  EXPECT_EQ(flashes.size(), 1u);
}

TEST(DesktopVideo, AStalledServerDoesNotHoldUpClosing) {
  Server server;
  Rig rig;
  Watch& watch = rig.watch;
  auto session = rig.Open(server.Url("/stall.webm"));
  Drive(*session, 5, [&] { return watch.started > 0; });
  ASSERT_EQ(watch.started, 1) << watch.failure;
  // Play on into the stall: the reader is now waiting on the server.
  Drive(*session, 1.5, [] { return false; });
  auto before = Clock::now();
  session.reset();
  double took = std::chrono::duration<double>(Clock::now() - before).count();
  EXPECT_LT(took, 0.100);
  EXPECT_TRUE(DesktopVideoBackend::WaitForWorkers(2)) << "the interrupt ends the stalled read";
}

TEST(DesktopVideo, DamagedFilesEndWithoutACrash) {
  std::string good = Bytes(kData / "av_sync.webm");
  fs::path dir = fs::temp_directory_path() / ("tp_video_damaged_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::string bytes;
    bool starts;
  };
  std::string corrupt = good;
  for (size_t i = corrupt.size() * 2 / 5; i < corrupt.size() / 2; ++i) corrupt[i] = '\x5a';
  std::string noise(good.size(), '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
  const Case cases[] = {
      {"truncated.webm", good.substr(0, good.size() * 3 / 5), true},
      {"corrupt.webm", corrupt, true},
      {"noise.webm", noise, false},
      {"empty.webm", "", false},
      {"missing.webm", "", false},
      {"pipe.webm", "", false},  // would hold FFmpeg's open for ever
  };
  auto settings = LocalSettings();
  settings.assets = dir;
  Rig rig(settings);
  Watch& watch = rig.watch;
  for (const Case& c : cases) {
    if (std::string(c.name) == "pipe.webm") {
      ASSERT_EQ(::mkfifo((dir / c.name).c_str(), 0600), 0);
    } else if (std::string(c.name) != "missing.webm") {
      std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    }
    auto session = rig.Open(c.name);
    Drive(*session, 8, [&] { return watch.finished > 0 || watch.failed > 0; });
    EXPECT_EQ(watch.started, c.starts ? 1 : 0) << c.name << ": " << watch.failure;
    if (c.starts) {
      EXPECT_EQ(watch.finished, 1) << c.name;
    } else {
      EXPECT_EQ(watch.failed, 1) << c.name;
      EXPECT_NE(watch.failure.find(c.name), std::string::npos) << watch.failure;
      EXPECT_EQ(watch.failure.find('\n'), std::string::npos);
    }
  }
  fs::remove_all(dir);
}

// ---- generated streams ----

bool HaveFfmpeg() {
  static const bool have = std::system("ffmpeg -version >/dev/null 2>&1") == 0;
  return have;
}

// Runs the ffmpeg program quietly on arguments of the test's own making.
void Ffmpeg(const std::string& args) {
  ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y " + args).c_str()), 0) << args;
}

struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// One plain colour in MPEG-TS, `seconds` long from `offset` on the stream's clock.
std::string Colour(const fs::path& file, const char* colour, const char* size, double seconds,
                   double offset) {
  std::ostringstream args;
  args << "-f lavfi -i color=c=" << colour << ":s=" << size << ":r=25:d=" << seconds
       << " -c:v mpeg2video -q:v 2 -output_ts_offset " << offset << " -f mpegts " << file;
  return args.str();
}

struct Shown {
  int width, height;
  uint8_t red, blue;
  bool whole;  // every pixel the colour of the middle one
};

// Every distinct picture the session shows until it finishes or fails.
std::vector<Shown> Watched(VideoSession& session, Watch& watch, double seconds) {
  std::vector<Shown> shown;
  uint64_t last = 0;
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end && watch.finished == 0 && watch.failed == 0) {
    session.Update();
    if (auto p = session.picture(); p && p->version() != last) {
      last = p->version();
      const std::vector<uint8_t>& pixels = p->pixels();
      int w = p->width(), h = p->height();
      const uint8_t* mid = &pixels[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
      bool whole = pixels.size() == static_cast<size_t>(w) * h * 4;
      for (size_t i = 0; whole && i < pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c) whole = whole && std::abs(pixels[i + c] - mid[c]) < 40;
      bool bgra = p->BlueFirst();
      shown.push_back({w, h, mid[bgra ? 2 : 0], mid[bgra ? 0 : 2], whole});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return shown;
}

// A stream whose picture size changes part-way (a spliced file, a change of variant) is shown
// whole at each size in turn.
TEST(DesktopVideo, APictureSizeChangeMidStreamIsFollowed) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "the ffmpeg program is not installed";
  TempDir dir("tp_video_sizes");
  const struct {
    const char* name;
    const char* first;
    const char* second;
    int firstWidth, secondWidth;
  } cases[] = {{"shrinks.ts", "320x240", "160x120", 320, 160},
               {"grows.ts", "160x120", "320x240", 160, 320}};
  auto settings = LocalSettings();
  settings.assets = dir.path;
  Rig rig(settings);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ffmpeg(Colour(dir.path / "a.ts", "red", c.first, 1, 0));
    Ffmpeg(Colour(dir.path / "b.ts", "blue", c.second, 1, 1));
    {
      std::ofstream out(dir.path / c.name, std::ios::binary);
      out << Bytes(dir.path / "a.ts") << Bytes(dir.path / "b.ts");
    }
    auto session = rig.Open(c.name);
    auto shown = Watched(*session, rig.watch, 10);
    EXPECT_EQ(rig.watch.finished, 1) << rig.watch.failure;
    ASSERT_GE(shown.size(), 2u);
    for (const Shown& s : shown) {
      bool red = s.red > 200 && s.blue<60, blue = s.blue> 200 && s.red < 60;
      EXPECT_TRUE(s.whole) << s.width << "x" << s.height;
      EXPECT_EQ(s.height * 4, s.width * 3) << s.width << "x" << s.height;
      EXPECT_EQ(s.width, red ? c.firstWidth : c.secondWidth) << int(s.red) << "," << int(s.blue);
      EXPECT_TRUE(red || blue) << int(s.red) << "," << int(s.blue);
    }
    EXPECT_EQ(shown.front().width, c.firstWidth);
    EXPECT_EQ(shown.back().width, c.secondWidth);
  }
}

// One picture, changed in place, converted at the size it is drawn at once it has been drawn
// (so the window copies it unscaled); a size not of the stream's shape is not followed.
TEST(DesktopVideo, PicturesAreMadeInPlaceAtTheSizeTheyAreShown) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "the ffmpeg program is not installed";
  TempDir dir("tp_video_shown");
  Ffmpeg(Colour(dir.path / "red.ts", "red", "320x240", 3, 0));
  auto settings = LocalSettings();
  settings.assets = dir.path;
  Rig rig(settings);
  const struct {
    int shownW, shownH, madeW, madeH;
  } cases[] = {{200, 150, 200, 150}, {640, 480, 640, 480}, {300, 100, 320, 240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.shownW) + "x" + std::to_string(c.shownH));
    auto session = rig.Open("red.ts");
    std::shared_ptr<VideoPicture> first;
    uint64_t version = 0;
    int lastW = 0, lastH = 0;
    auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end && rig.watch.finished == 0 && rig.watch.failed == 0) {
      session->Update();
      if (auto p = session->picture(); p && p->version() != version) {
        if (!first) first = p;
        EXPECT_EQ(p, first) << "a new picture object";
        version = p->version();
        lastW = p->width(), lastH = p->height();
        EXPECT_EQ(p->pixels().size(), static_cast<size_t>(lastW) * lastH * 4);
        p->ShownAt(c.shownW, c.shownH);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(rig.watch.finished, 1) << rig.watch.failure;
    EXPECT_GT(version, 10u);
    EXPECT_EQ(lastW, c.madeW);
    EXPECT_EQ(lastH, c.madeH);
  }
}

std::string Patched(std::string bytes, const std::string& from, const std::string& to) {
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
    bytes.replace(at, from.size(), to);
  return bytes;
}

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Pictures no family video has, claimed by every frame, and a codec nobody decodes: each is
// one line naming the file, the video never starting, and no picture of the claimed size is
// allocated. A container that lies about the size is overruled by the frames: those play.
TEST(DesktopVideo, ImpossiblePicturesAndUnknownCodecsFailInOneLine) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "the ffmpeg program is not installed";
  TempDir dir("tp_video_bad");
  Ffmpeg("-f lavfi -i testsrc=s=256x256:r=25:d=1 -c:v mpeg4 " + (dir.path / "256.mkv").string());
  Ffmpeg("-f lavfi -i testsrc=s=64x64:r=25:d=1 -c:v mjpeg -f mjpeg " +
         (dir.path / "64.mjpeg").string());
  const std::string mkv = Bytes(dir.path / "256.mkv"), mjpeg = Bytes(dir.path / "64.mjpeg");
  // Matroska's pixel width and height elements, two bytes each; a JPEG frame's header.
  auto claim = [&](const std::string& w, const std::string& h) {
    return Patched(Patched(mkv, std::string("\xb0\x82\x01\x00", 4), std::string("\xb0\x82", 2) + w),
                   std::string("\xba\x82\x01\x00", 4), std::string("\xba\x82", 2) + h);
  };
  auto frames = [&](const std::string& size) {
    return Patched(mjpeg, std::string("\xff\xc0\x00\x11\x08\x00\x40\x00\x40", 9),
                   std::string("\xff\xc0\x00\x11\x08", 5) + size);
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* why;  // null: it plays at its true size
  } cases[] = {
      {"huge_claim.mkv", claim("\xff\xff", "\xff\xff"), nullptr},
      {"zero_claim.mkv", claim(std::string(2, '\0'), std::string(2, '\0')), nullptr},
      {"huge_frames.mjpeg", frames("\xff\xff\xff\xff"), "nothing could be decoded"},
      // Within FFmpeg's own limit, far past any camera's: 16000 x 16000.
      {"big_frames.mjpeg", frames("\x3e\x80\x3e\x80"), "nothing could be decoded"},
      {"zero_frames.mjpeg", frames(std::string(4, '\0')), "nothing could be decoded"},
      {"unknown_codec.mkv", Patched(mkv, "V_MPEG4", "V_QPEG4"), "no decoder"},
  };
  auto settings = LocalSettings();
  settings.assets = dir.path;
  Rig rig(settings);
  const long before = PeakMegabytes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.path / c.name, std::ios::binary) << c.bytes;
    auto session = rig.Open(c.name);
    auto shown = Watched(*session, rig.watch, 8);
    if (!c.why) {
      EXPECT_EQ(rig.watch.finished, 1) << rig.watch.failure;
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.front().width, 256);
      EXPECT_EQ(shown.front().height, 256);
      continue;
    }
    EXPECT_EQ(rig.watch.started, 0);
    EXPECT_EQ(rig.watch.failed, 1);
    EXPECT_NE(rig.watch.failure.find(std::string(c.name) + ": " + c.why), std::string::npos)
        << rig.watch.failure;
    EXPECT_EQ(rig.watch.failure.find('\n'), std::string::npos);
  }
  EXPECT_LT(PeakMegabytes() - before, 150) << "a picture of a claimed size was allocated";
}

// A connection that drops after the video started ends it as its end would, with one line
// that names the URL and the reason.
TEST(DesktopVideo, AStreamThatBreaksOffEndsAndSaysWhy) {
  Server server;
  Rig rig;
  Watch& watch = rig.watch;
  auto session = rig.Open(server.Url("/drop.webm"));
  Drive(*session, 10, [&] { return watch.finished > 0; });
  EXPECT_EQ(watch.started, 1);
  EXPECT_EQ(watch.finished, 1);
  EXPECT_EQ(watch.failed, 1);
  EXPECT_NE(watch.failure.find(server.Url("/drop.webm") + " broke off: "), std::string::npos)
      << watch.failure;
}

// What the log says when a stream cannot be played is what happened, in plain words.
TEST(DesktopVideo, StreamFailuresSayWhatHappenedPlainly) {
  Server server;
  auto settings = LocalSettings();
  settings.networkTimeoutSeconds = 1;
  Rig rig(settings);
  Watch& watch = rig.watch;
  const struct {
    std::string url;
    const char* words;
  } cases[] = {
      {server.Url("/silent.webm"), "the server sent nothing for 1 s"},
      {server.Url("/gone.webm"), "the server has no video at this address (404)"},
      {"http://127.0.0.1:" + std::to_string(loopback::ClosedPort()) + "/v.webm",
       "nothing answers at this address"},
  };
  for (const auto& c : cases) {
    auto session = rig.Open(c.url);
    Drive(*session, 8, [&] { return watch.failed > 0; });
    ASSERT_EQ(watch.failed, 1) << c.url;
    EXPECT_NE(watch.failure.find(c.url + ": " + c.words), std::string::npos) << watch.failure;
  }
}

// ---- the page resolver ----

struct FakeResolver {
  fs::path args = fs::temp_directory_path() / ("tp_resolver_args_" + std::to_string(::getpid()));
  UrlResolver resolver;
  FakeResolver(const std::string& mode, const std::string& url) {
    resolver.program = (kData / "fake_resolver.sh").string();
    resolver.timeLimitSeconds = 0.5;
    ::setenv("FAKE_RESOLVER_ARGS", args.c_str(), 1);
    ::setenv("FAKE_RESOLVER_MODE", mode.c_str(), 1);
    ::setenv("FAKE_RESOLVER_URL", url.c_str(), 1);
  }
  ~FakeResolver() { fs::remove(args); }
  // The backend's settings for playing pages through this resolver, given `seconds` for each.
  DesktopVideoBackend::Settings Settings(double seconds) const {
    auto settings = LocalSettings();
    settings.useResolver = true;
    settings.resolver = resolver;
    settings.resolver.timeLimitSeconds = seconds;
    return settings;
  }
  std::vector<std::string> Args() const {
    std::vector<std::string> lines;
    std::ifstream in(args);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST(UrlResolver, RunsTheProgramWithItsArgumentsAndRefusesBadAnswers) {
  const std::string page = "https://videos.example/watch?v=abc; rm -rf / $(id)";
  {
    FakeResolver fake("good", "https://media.example/v.webm");
    std::atomic<bool> abort{false};
    std::string error;
    auto media = fake.resolver.Resolve(page, Quality::HD, abort, error);
    EXPECT_EQ(media.value_or(error), "https://media.example/v.webm");
    EXPECT_EQ(fake.Args(), UrlResolver::Arguments(page, Quality::HD))
        << "one argument each, the page's URL untouched by any shell";
    auto args = UrlResolver::Arguments(page, Quality::Standard);
    EXPECT_NE(args[5].find("height<=?480"), std::string::npos);
    EXPECT_NE(UrlResolver::Arguments(page, Quality::FullHD)[5].find("height<=?1080"),
              std::string::npos);
  }
  struct Case {
    const char* mode;
    const char* why;
  };
  const Case bad[] = {{"not-a-url", "no http(s) URL"},
                      {"file", "no http(s) URL"},
                      {"nothing", "no URL"},
                      {"fail", "failed for this URL: ERROR: [generic] Unsupported URL: x"},
                      {"slow", "no answer within"}};
  for (const Case& c : bad) {
    FakeResolver fake(c.mode, "https://media.example/v.webm");
    std::atomic<bool> abort{false};
    std::string error;
    auto before = Clock::now();
    auto media = fake.resolver.Resolve(page, Quality::HD, abort, error);
    EXPECT_FALSE(media) << c.mode << ": " << *media;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.mode << ": " << error;
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - before).count(), 2) << c.mode;
  }
}

TEST(UrlResolver, APageUrlPlaysThroughTheResolver) {
  Server server;
  FakeResolver fake("good", server.Url("/av_sync.webm"));
  Rig rig(fake.Settings(5));
  Watch& watch = rig.watch;
  auto session = rig.Open(server.Url("/page.html"), Quality::Standard);
  Drive(*session, 8, [&] { return watch.started > 0 || watch.failed > 0; });
  EXPECT_EQ(watch.started, 1) << watch.failure;
  EXPECT_EQ(fake.Args().back(), server.Url("/page.html"));
}

// The resolver itself on a page with a plain video tag: a format of no stated height.
TEST(UrlResolver, ThePageResolverPlaysAPagesVideoTag) {
  if (std::system("yt-dlp --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "yt-dlp is not installed";
  Server server;
  server.Page("watch.html",
              "<html><head><title>A video</title></head><body><video src=\"/av_sync.webm\">"
              "</video></body></html>",
              "text/html");
  auto settings = LocalSettings();
  settings.useResolver = true;
  settings.resolver.timeLimitSeconds = 20;
  Rig rig(settings);
  Watch& watch = rig.watch;
  auto session = rig.Open(server.Url("/page/watch.html"), Quality::Standard);
  Drive(*session, 25, [&] { return watch.started > 0 || watch.failed > 0; });
  EXPECT_EQ(watch.started, 1) << watch.failure;
}

// A resolver that closes its output and goes on is stopped at its time limit, it and what it
// started, and reaped: nothing is left waiting on it.
TEST(UrlResolver, OneThatClosesItsOutputAndHangsIsKilledAtItsTimeLimit) {
  FakeResolver fake("hang", "");
  std::atomic<bool> abort{false};
  std::string error;
  auto before = Clock::now();
  auto media = fake.resolver.Resolve("https://videos.example/w", Quality::HD, abort, error);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - before).count(), 2);
  EXPECT_FALSE(media);
  EXPECT_NE(error.find("no answer within"), std::string::npos) << error;
  pid_t child = 0;
  std::ifstream(fake.args.string() + ".child") >> child;
  fs::remove(fake.args.string() + ".child");
  ASSERT_GT(child, 0);
  // Gone, or at most a zombie for whichever process adopted it; a killed process on a busy
  // machine may take a moment to finish dying.
  std::string state;
  for (int i = 0; i < 100; ++i) {
    state.clear();
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    if (stat) {
      std::string skip;
      stat >> skip >> skip >> state;
    }
    if (state.empty() || state == "Z") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(state.empty() || state == "Z") << "the resolver's child still runs: " << state;
}

// Closing the player while its resolver hangs does not wait for it: the app can quit.
TEST(UrlResolver, ClosingTheSessionStopsAHangingResolverAtOnce) {
  Server server;
  FakeResolver fake("hang", "");
  Rig rig(fake.Settings(20));
  auto session = rig.Open(server.Url("/page.html"));
  const auto child = fake.args.string() + ".child";
  for (int i = 0; i < 400 && !fs::exists(child); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(child)) << "the resolver never ran";
  session.reset();
  EXPECT_TRUE(DesktopVideoBackend::WaitForWorkers(2)) << "the reader still waits on the resolver";
  fs::remove(child);
}

// A playlist from the network may name only network addresses: a segment that is a file of
// this machine is not read, while one from a server plays.
TEST(UrlResolver, ANetworkPlaylistCannotMakeThePlayerReadALocalFile) {
  Server server;
  const fs::path secret = fs::temp_directory_path() / ("tp_secret_" + std::to_string(::getpid()));
  fs::create_directories(secret);
  fs::copy_file(kData / "av_sync.webm", secret / "home_video.mkv",
                fs::copy_options::overwrite_existing);
  // Matroska by name: FFmpeg's HLS reader takes segments of common video extensions only.
  server.Playlist("remote", server.Url("/av_sync.mkv"));
  server.Playlist("local", "file://" + (secret / "home_video.mkv").string());
  const struct {
    const char* playlist;
    bool plays;
  } cases[] = {{"remote", true}, {"local", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playlist);
    FakeResolver fake("good", server.Url(std::string("/") + c.playlist + ".m3u8"));
    Rig rig(fake.Settings(5));
    Watch& watch = rig.watch;
    auto session = rig.Open(server.Url("/page.html"), Quality::Standard);
    Drive(*session, 8, [&] { return watch.started > 0 || watch.failed > 0; });
    EXPECT_EQ(watch.started, c.plays ? 1 : 0) << watch.failure;
    EXPECT_EQ(watch.failed, c.plays ? 0 : 1);
  }
  fs::remove_all(secret);
}

}  // namespace
}  // namespace video
