// The settings page's volume is the phone's volume, heard in what the headless app recorded
// (--audio-out): a click, a song on the music player and the speech repeater's playback all
// go silent at 0 and 6 dB down at 0.5.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/clip_loader.h"
#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kWindow = 24000;  // half a second of the mix

// Seconds of the scenario below where each kind of sound plays.
struct Heard {
  const char* what;
  double at;
};
constexpr Heard kKinds[] = {{"the click", 6.5}, {"the song", 9.0}, {"the recording", 17.0}};

class PhoneVolume : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tp_phone_volume_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::copy_file(
        fs::path(TINYPHONE_SOURCE_DIR) / "tests/platform_speech/data/speech_quiet_room.wav",
        dir_ / "voice.wav");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The left channel of the phone's sound with the settings page's volume at `volume`.
  std::vector<float> Record(const std::string& volume) {
    const fs::path scenario = dir_ / ("v" + volume + ".scn");
    const fs::path wav = dir_ / ("v" + volume + ".wav");
    std::ofstream(scenario) << "wait 6.5\n"
                            << "call MainMenuController.SetVolume " << volume << "\n"
                            << "call SoundManager.Click\nwait 0.5\n"
                            << "call MainMenuController.ShowMusicPlayer\nframes 6\nad close\n"
                            << "wait 1.5\ncall MusicPlayer.PlayPause\nwait 2\n"
                            << "call MainMenuController.CloseMusicPlayer\nwait 1.2\n"
                            << "call MainMenuController.ShowSpeechRepeaterPanel\nframes 6\n"
                            << "ad close\nwait 1.1\nmic voice.wav\nwait 6\n"
                            << "expect trace \"speechRepeaterCore recording restart\"\n";
    auto run =
        tinyphone_test::RunTinyphone("--headless --scenario " + scenario.string() +
                                     " --audio-out " + wav.string() + " --trace-file /dev/null");
    EXPECT_EQ(run.code, 0) << run.err;
    auto loaded = audio::LoadClip(wav);
    std::vector<float> left;
    if (!loaded) return left;
    for (size_t i = 0; i < loaded.clip->samples.size(); i += 2) {
      left.push_back(loaded.clip->samples[i]);
    }
    return left;
  }

  fs::path dir_;
};

double Rms(const std::vector<float>& samples, size_t from) {
  double sum = 0;
  for (size_t i = from; i < from + kWindow && i < samples.size(); ++i) {
    sum += double(samples[i]) * samples[i];
  }
  return std::sqrt(sum / kWindow);
}

TEST_F(PhoneVolume, EverySoundFollowsTheSettingsPagesVolume) {
  const std::vector<float> full = Record("1");
  const std::vector<float> half = Record("0.5");
  const std::vector<float> none = Record("0");
  ASSERT_FALSE(full.empty());
  ASSERT_EQ(full.size(), half.size());
  ASSERT_EQ(full.size(), none.size());

  for (const Heard& kind : kKinds) {
    const auto from = static_cast<size_t>(kind.at * 48000);
    const double loud = Rms(full, from);
    ASSERT_GT(loud, 1e-3) << kind.what << " is not heard at full volume";
    EXPECT_NEAR(20 * std::log10(Rms(half, from) / loud), -6.02, 0.5) << kind.what;
  }
  float loudest = 0;
  for (float s : none) loudest = std::max(loudest, std::fabs(s));
  EXPECT_EQ(loudest, 0.0f) << "the phone plays at volume 0";
}

}  // namespace
