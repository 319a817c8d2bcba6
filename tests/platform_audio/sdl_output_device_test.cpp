// The sound-card device, on SDL's dummy driver (no sound card needed): the device thread
// pulls from the mixer, and a driver that cannot open reports failure instead of crashing.
#include "platform/audio/sdl_output_device.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "audio_test_support.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/mixer.h"
#include "platform/audio/source.h"
#include "platform/engine/world.h"

namespace {

TEST(SdlOutputDevice, PullsFromTheMixerOnItsOwnThread) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  audio::Mixer mixer;
  std::string error;
  auto device = audio::SdlOutputDevice::Open(mixer, error);
  ASSERT_TRUE(device) << error;
  EXPECT_NE(device->description().find("dummy"), std::string::npos) << device->description();
  // Generous: only checks that the callback runs at all.
  for (int i = 0; i < 500 && mixer.FramesRendered() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(mixer.FramesRendered(), 0u);
  device.reset();
  const auto after = mixer.FramesRendered();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(mixer.FramesRendered(), after);  // closed: no more pulls
}

// The main thread works the sources while the device thread renders them (run it under the
// thread sanitizer to see the lock do its job).
TEST(SdlOutputDevice, SourcesChangeWhileTheDeviceRenders) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::World world;
  audio::AudioSystem audio(world);
  std::string error;
  auto device = audio::SdlOutputDevice::Open(audio.mixer(), error);
  ASSERT_TRUE(device) << error;
  audio.SetDevice(std::move(device));
  auto& source = world.CreateRoot("Speaker").AddComponent<audio::Source>();
  auto tone = audio_test::Tone("Tone", 440, 0.05, 0.5f);
  const auto start = audio.mixer().FramesRendered();
  for (int i = 0; i < 200; ++i) {
    source.clip = i % 2 ? tone : nullptr;
    source.volume = static_cast<float>(i % 10) / 10;
    source.loop = i % 3 == 0;
    source.outputGroup = i % 4 ? "master" : "fx";
    if (i % 5 == 0) source.Play();
    if (i % 7 == 0) source.PlayOneShot(tone);
    if (i % 11 == 0) source.Pause();
    if (i % 13 == 0) source.UnPause();
    if (i % 17 == 0) source.Stop();
    if (i % 19 == 0) audio.mixer().TransitionTo(audio::Snapshot{"s", {{"fx", 0.5f}}}, 0.01);
    (void)source.isPlaying();
    (void)source.time();
    world.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GT(audio.mixer().FramesRendered(), start);
  audio.SetDevice(nullptr);  // back on the null device
  EXPECT_EQ(audio.device().name(), "null");
}

TEST(SdlOutputDevice, NoUsableDriverIsAnErrorNotACrash) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  audio::Mixer mixer;
  std::string error;
  auto device = audio::SdlOutputDevice::Open(mixer, error);
  EXPECT_FALSE(device);
  EXPECT_EQ(error.rfind("audio output: ", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  ::unsetenv("SDL_AUDIODRIVER");
}

// A deliberate race between the main thread and a callback that SDL's audio thread calls; run
// only by the test below, in a process of its own.
int racyCounter = 0;

TEST(SdlOutputDevice, DISABLED_RaceInTheCallback) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 256;
  want.callback = [](void*, Uint8* stream, int bytes) {
    ++racyCounter;
    SDL_memset(stream, 0, static_cast<size_t>(bytes));
  };
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  ASSERT_NE(device, 0u);
  SDL_PauseAudioDevice(device, 0);
  for (int i = 0; i < 300; ++i) {
    ++racyCounter;
    SDL_Delay(1);
  }
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The project's suppressions hide SDL's own internals, never a race in the app's callback.
TEST(SdlOutputDevice, ARaceInTheAudioCallbackIsReportedDespiteTheSuppressions) {
#ifndef __SANITIZE_THREAD__
  GTEST_SKIP() << "only a thread-sanitizer build can show it";
#endif
  auto log = std::filesystem::temp_directory_path() /
             ("tp_tsan_callback_" + std::to_string(::getpid()) + ".txt");
  std::string command = "TSAN_OPTIONS='halt_on_error=1 exitcode=66 suppressions=" +
                        std::string(TINYPHONE_SOURCE_DIR) + "/tests/tsan.supp' /proc/" +
                        std::to_string(::getpid()) +
                        "/exe --gtest_also_run_disabled_tests "
                        "--gtest_filter=SdlOutputDevice.DISABLED_RaceInTheCallback >" +
                        log.string() + " 2>&1";
  int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream printed;
  printed << in.rdbuf();
  std::filesystem::remove(log);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 66) << printed.str();
  EXPECT_NE(printed.str().find("ThreadSanitizer: data race"), std::string::npos) << printed.str();
}

}  // namespace
