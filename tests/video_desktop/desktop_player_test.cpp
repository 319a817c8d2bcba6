// The FFmpeg player on the generated timing fixture (a white flash and a beep at each whole
// second) served by a loopback HTTP server: started and finished, picture and sound together,
// a stalled server that cannot hold up closing, damaged files, and the page resolver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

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
    server_.Get("/av_sync.webm", [this](const httplib::Request&, httplib::Response& res) {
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

 private:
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

bool White(const ui::Sprite& s) {
  const uint8_t* px = &s.pixels[(static_cast<size_t>(s.height / 2) * s.width + s.width / 2) * 4];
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
  };
  auto settings = LocalSettings();
  settings.assets = dir;
  Rig rig(settings);
  Watch& watch = rig.watch;
  for (const Case& c : cases) {
    if (std::string(c.name) != "missing.webm")
      std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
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
    EXPECT_NE(args[5].find("height<=480"), std::string::npos);
    EXPECT_NE(UrlResolver::Arguments(page, Quality::FullHD)[5].find("height<=1080"),
              std::string::npos);
  }
  struct Case {
    const char* mode;
    const char* why;
  };
  const Case bad[] = {{"not-a-url", "no http(s) URL"},
                      {"file", "no http(s) URL"},
                      {"nothing", "no URL"},
                      {"fail", "failed"},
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
  auto settings = LocalSettings();
  settings.useResolver = true;
  settings.resolver = fake.resolver;
  settings.resolver.timeLimitSeconds = 5;
  Rig rig(settings);
  Watch& watch = rig.watch;
  auto session = rig.Open(server.Url("/page.html"), Quality::Standard);
  Drive(*session, 8, [&] { return watch.started > 0 || watch.failed > 0; });
  EXPECT_EQ(watch.started, 1) << watch.failure;
  EXPECT_EQ(fake.Args().back(), server.Url("/page.html"));
}

}  // namespace
}  // namespace video
