// The desktop microphone on SDL's disk driver, which records from a file on its own audio
// thread as a sound card would: the detection chain hears the fixture through it, and every
// event reaches its handler on the main thread (run under the thread sanitizer to check the
// hand-over). A driver with no device to open leaves listening off with one log line.
#include "platform/speech/sdl_microphone.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/source.h"
#include "platform/device/device_log.h"
#include "platform/engine/world.h"
#include "platform/speech/speech_repeater.h"
#include "speech_fixtures.h"

namespace {

using speech::SpeechRepeater;

struct Handlers : engine::Component {
  std::thread::id mainThread = std::this_thread::get_id();
  int begins = 0, ends = 0, played = 0, elsewhere = 0;
  void Check() { elsewhere += std::this_thread::get_id() != mainThread; }
  void Begin() { Check(), ++begins; }
  void End(SpeechRepeater::ClipRef) { Check(), ++ends; }
  void Played() { Check(), ++played; }
  bool WantsFrame() const override { return false; }
};

struct DiskDriver {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tp_mic_" + std::to_string(::getpid()));
  explicit DiskDriver(const std::vector<float>& samples, bool writeFile = true) {
    std::filesystem::create_directories(dir);
    if (writeFile) {
      std::ofstream raw(dir / "in.raw", std::ios::binary);
      raw.write(reinterpret_cast<const char*>(samples.data()),
                static_cast<std::streamsize>(samples.size() * sizeof(float)));
    }
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", (dir / "in.raw").c_str(), 1);
    // A 512-frame buffer every 8 ms: four times faster than real time, same samples.
    ::setenv("SDL_DISKAUDIODELAY", "8", 1);
  }
  ~DiskDriver() {
    ::unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(dir);
  }
};

struct Room {
  speech::SdlMicrophone mic;
  engine::World world;
  device::DeviceLog log{world.trace()};
  SpeechRepeater* repeater = nullptr;
  Handlers* handlers = nullptr;
  Room() {
    world.trace().KeepLines(true);
    world.services().Provide(&log);
    world.services().Provide<speech::Microphone>(&mic);
    world.Build([&] {
      auto& core = world.CreateRoot("speechRepeaterCore");
      core.AddComponent<audio::Source>();
      repeater = &core.AddComponent<SpeechRepeater>();
      handlers = &world.CreateRoot("screen").AddComponent<Handlers>();
    });
    repeater->beginTalking.Subscribe(*handlers, &Handlers::Begin);
    repeater->endTalking.Subscribe(*handlers, &Handlers::End);
    repeater->endOfPlayback.Subscribe(*handlers, &Handlers::Played);
  }
};

TEST(SdlMicrophone, TalkHeardOnTheAudioThreadIsReportedOnTheMainThread) {
  auto f = speech_test::LoadFixture("speech_quiet_room");
  DiskDriver driver(f.samples);
  Room room;
  room.repeater->StartListening();
  ASSERT_TRUE(room.repeater->isListening());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (room.handlers->played == 0 && std::chrono::steady_clock::now() < deadline) {
    room.world.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(room.handlers->begins, 1);
  EXPECT_EQ(room.handlers->ends, 1);
  EXPECT_EQ(room.handlers->played, 1);
  EXPECT_EQ(room.handlers->elsewhere, 0);
  room.repeater->StopListening();
  EXPECT_TRUE(room.mic.description().empty()) << "closed";
}

TEST(SdlMicrophone, NoDeviceToOpenLeavesListeningToNothingWithOneLogLine) {
  DiskDriver driver({}, /*writeFile=*/false);
  Room room;
  room.repeater->StartListening();
  room.world.Frame();
  int logs = 0;
  for (auto& line : room.world.trace().Lines()) {
    if (line.kind == "log") {
      ++logs;
      EXPECT_NE(line.detail.find("microphone: no recording device"), std::string::npos)
          << line.detail;
    }
  }
  EXPECT_EQ(logs, 1);
}

}  // namespace
