// Restart versus one-shot on the phone's click source, heard in what the headless app's null
// output device recorded (--audio-out): a restart starts the click over, a one-shot mixes a
// second sound over it without cutting it off.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/clip_loader.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kSamplesPerFrame = 48000 / 60;  // the mix's sample frames per app frame
constexpr int kGapFrames = 1;  // the shipped click lasts 40 ms, under three frames

// The left channel of a 16-bit stereo WAV as floats.
std::vector<float> LeftChannel(const fs::path& wav) {
  auto clip = audio::LoadClip(wav);
  std::vector<float> left;
  if (!clip) return left;
  for (size_t i = 0; i < clip.clip->samples.size(); i += 2) left.push_back(clip.clip->samples[i]);
  return left;
}

std::vector<float> ClipLeft(const char* name) {
  return LeftChannel(fs::path(TINYPHONE_SOURCE_DIR) / "assets/sounds" / name);
}

// Records the phone scene while the scenario's two sound calls run, kGapFrames apart.
std::vector<float> Record(const std::string& secondCall, const fs::path& dir) {
  std::ofstream(dir / "s.scn") << "wait 6.5\n"
                               << "call SoundManager.Click\n"
                               << "frames " << kGapFrames << "\n"
                               << secondCall << "\n"
                               << "wait 1\n";
  std::string command = std::string(TINYPHONE_BINARY) + " --headless --scenario " +
                        (dir / "s.scn").string() + " --audio-out " + (dir / "out.wav").string() +
                        " --trace-file /dev/null";
  int status = std::system(command.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return LeftChannel(dir / "out.wav");
}

size_t FirstSound(const std::vector<float>& samples) {
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) > 1e-3f) return i;
  }
  return samples.size();
}

class ClickSource : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tp_shell_sound_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    click_ = ClipLeft("click.wav");
    ASSERT_GT(click_.size(), kSamplesPerFrame * kGapFrames + 1000) << "click.wav too short";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Compares `window` samples of the recording from `at` with `expected(i)`.
  void ExpectHeard(const std::vector<float>& heard, size_t at, size_t window,
                   const std::function<float(size_t)>& expected, const char* what) {
    ASSERT_LE(at + window, heard.size()) << what;
    ASSERT_LE(window, click_.size()) << what;
    double worst = 0;
    for (size_t i = 0; i < window; ++i) {
      worst = std::max(worst, double(std::fabs(heard[at + i] - expected(i))));
    }
    EXPECT_LT(worst, 2e-3) << what;  // 16-bit recording
  }

  fs::path dir_;
  std::vector<float> click_;
};

TEST_F(ClickSource, ARestartCutsTheClickOffAndStartsItOver) {
  auto heard = Record("call SoundManager.Click", dir_);
  ASSERT_FALSE(heard.empty());
  const size_t first = FirstSound(heard);
  // The clip's own first samples may be silent; align on its first sound too.
  const size_t start = first - FirstSound(click_);
  const size_t second = start + kSamplesPerFrame * kGapFrames;
  ExpectHeard(
      heard, start, second - start, [&](size_t i) { return click_[i]; },
      "the first click until the second starts");
  ExpectHeard(
      heard, second, 1000, [&](size_t i) { return click_[i]; },
      "from the second start on: the click alone, from its beginning");
}

TEST_F(ClickSource, AOneShotPlaysOverTheClickWithoutCuttingItOff) {
  auto pop = ClipLeft("pop0.wav");
  ASSERT_GT(pop.size(), 1000u);
  auto heard = Record("call SoundManager.ClickOneShot pop0 0.5", dir_);
  ASSERT_FALSE(heard.empty());
  const size_t start = FirstSound(heard) - FirstSound(click_);
  const size_t second = start + kSamplesPerFrame * kGapFrames;
  const size_t offset = second - start;
  ExpectHeard(
      heard, second, 1000, [&](size_t i) { return click_[offset + i] + 0.5f * pop[i]; },
      "the click goes on, the pop at half volume over it");
}

}  // namespace
