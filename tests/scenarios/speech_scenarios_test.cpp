// The speech repeater screen through the real scenes, run headless: each data/speech_*.scn file
// is one behaviour. Then the `mic` command's files: odd layouts are converted and heard, files
// that cannot be used end the run with one line naming them and exit code 2.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/speech/simulated_microphone.h"
#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the stored speech scripts one test each, then feeds the app's microphone with WAV files
// made on the spot. The MicFiles fixture loads one 16 kHz recording, from which WriteWav makes an
// 8-bit and a 48 kHz stereo version. Run puts a file name into a script that opens the speech
// screen first, and the tests read the result from the exit code and the error output.
class SpeechScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(SpeechScenario, Holds) {
  fs::path file = fs::path(TINYPHONE_SOURCE_DIR) / "tests/scenarios/data" / GetParam();
  tinyphone_test::AppRun run = tinyphone_test::RunTinyphone(
      "--headless --scenario " + file.string() + " --trace-file /dev/null");
  EXPECT_EQ(run.code, 0) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Speech, SpeechScenario,
                         ::testing::Values("speech_open_cycle.scn", "speech_keys.scn",
                                           "speech_close.scn", "speech_refused.scn",
                                           "speech_close_early.scn", "speech_grid_locked.scn",
                                           "speech_should_ask_twice.scn",
                                           "speech_refused_after_home.scn", "speech_hints.scn"),
                         [](const auto& info) {
                           // Gives names such as speech_keys, since a test name may hold only
                           // letters, digits and underscores.
                           std::string out;
                           for (char c : fs::path(info.param).stem().string())
                             out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return out;
                         });

// A PCM WAV file written byte by byte: `bits` 8 (unsigned) or 16, any rate and channel count.
void WriteWav(const fs::path& path, int rate, int channels, int bits,
              const std::vector<float>& interleaved) {
  std::ofstream out(path, std::ios::binary);
  // Both helpers copy the number's bytes as they lie in memory. WAV numbers are little-endian, so
  // the host has to be little-endian too.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(interleaved.size() * static_cast<size_t>(bits / 8));
  out.write("RIFF", 4);
  // This size leaves out the 8 bytes of the RIFF tag and the size itself: 4 for WAVE, 24 for the
  // format chunk and 8 for the data chunk's header make 36, plus the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per sample frame: 48000 Hz stereo at 16 bits gives 192000 and 4.
  u32(static_cast<uint32_t>(rate * channels * bits / 8));
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(static_cast<uint16_t>(bits));
  out.write("data", 4);
  u32(bytes);
  for (float s : interleaved) {
    // Samples must lie within -1 to 1. Eight-bit WAV is unsigned around 128, so they map to 1 to
    // 255; 16-bit is signed and they map to -32767 to 32767.
    if (bits == 8) {
      out.put(static_cast<char>(static_cast<uint8_t>(128 + s * 127)));
    } else {
      u16(static_cast<uint16_t>(static_cast<int16_t>(s * 32767)));
    }
  }
}

class MicFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tp_mic_files_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::string error;
    voice_ = speech::SimulatedMicrophone::LoadFile(
        fs::path(TINYPHONE_SOURCE_DIR) / "tests/platform_speech/data/speech_quiet_room.wav", error);
    // A fatal failure in SetUp skips the test body, so no test runs on an empty voice_.
    ASSERT_TRUE(error.empty()) << error;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Opens the speech screen and plays `file` into the microphone.
  tinyphone_test::AppRun Run(const std::string& file, const std::string& checks) {
    // The mic command must stay on the script's tenth line, because the error test looks for
    // "mic.scn:10:". The file is named without a folder, as it lies beside the script.
    fs::path scenario = dir_ / "mic.scn";
    std::ofstream(scenario) << "wait 6.5\ncall MainMenuController.ShowMenu\nwait 1.1\n"
                               "call MainMenuController.ShowApps\nwait 1.1\n"
                               "tap /Phone/Screen/apps/Grid/Speech\nframes 6\nad close\nwait 1.1\n"
                               "mic "
                            << file << "\nwait 2\n"
                            << checks;
    return tinyphone_test::RunTinyphone("--headless --scenario " + scenario.string() +
                                        " --trace-file /dev/null");
  }

  fs::path dir_;
  std::vector<float> voice_;  // 16 kHz mono
};

TEST_F(MicFiles, OddLayoutsAreConvertedAndHeard) {
  WriteWav(dir_ / "eight_bit.wav", 16000, 1, 8, voice_);
  std::vector<float> stereo48;
  // Each step between neighbours becomes three evenly spaced values, each written for left and
  // right: 0 and 0.3 give 0, 0.1, 0.2. Three times the samples at three times the rate keeps the
  // speech at its own speed. The last sample has no neighbour and is left out.
  for (size_t i = 0; i + 1 < voice_.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      const float s = voice_[i] + (voice_[i + 1] - voice_[i]) * static_cast<float>(k) / 3;
      stereo48.push_back(s);
      stereo48.push_back(s);
    }
  }
  WriteWav(dir_ / "stereo_48k.wav", 48000, 2, 16, stereo48);
  for (const char* file : {"eight_bit.wav", "stereo_48k.wav"}) {
    SCOPED_TRACE(file);
    auto run = Run(file, "expect trace \"speech begin\"\nexpect color statusSpeechImg red\n");
    EXPECT_EQ(run.code, 0) << run.err;
  }
}

TEST_F(MicFiles, FilesThatCannotBeHeardEndTheRunWithOneLineAndCodeTwo) {
  std::ofstream(dir_ / "notes.wav") << "these are not samples\n";
  // The header is well formed with a data size of 0, so this file gets past the format check and
  // fails for having no samples.
  WriteWav(dir_ / "empty.wav", 16000, 1, 16, {});
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {{"missing.wav", "no such file"},
               {"notes.wav", "not a valid WAV file"},
               {"empty.wav", "no samples"}};
  for (auto c : cases) {
    SCOPED_TRACE(c.file);
    auto run = Run(c.file, "");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("mic.scn:10:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // Exactly one newline means the message stands alone, with no second error after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
