// The shipped sounds at one loudness, measured again with FFmpeg's ebur128 filter (the
// generator levels them with libebur128): the music, the background loop and the videos' tunes
// at one integrated loudness as heard on two speakers, the short effects at one peak.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Measures the shipped sound files by running ffmpeg as a child process and reading figures out of
// the report it writes to standard error. One list of files is held to an integrated loudness and
// the other to a sample peak, each with its own tolerance. A last test walks the asset folders and
// compares them with the two lists, so that a newly added file cannot go unmeasured unnoticed.
constexpr double kProgrammeLufs = -20;
constexpr double kEffectPeakDbfs = -9;

struct Loudness {
  double integrated = 0;  // LUFS, as heard: a mono file plays on both speakers
  double samplePeak = 0;  // dBFS
  double truePeak = 0;    // dBFS
};

// Runs `argv` and returns what it wrote to standard error (its output is dropped), or nullopt if it
// did not exit 0.
std::optional<std::string> RunForStderr(const std::vector<std::string>& argv) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDERR_FILENO);
    // If /dev/null cannot be opened the child keeps the inherited standard output, and the
    // measurement still works.
    if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. The status is not 0, so the parent returns nullopt, and
    // _exit skips the exit handlers and stdio buffers copied from the test process.
    _exit(127);
  }
  // The parent must drop its own write end, or the read loop below would never see end of file.
  close(pipeEnds[1]);
  std::string out;
  char buffer[4096];
  // The pipe is drained before the wait: a child with more to write than the pipe holds would
  // block, and waiting for it first would never end.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return out;
}

std::optional<Loudness> Measure(const fs::path& file) {
  auto log = RunForStderr({"ffmpeg", "-nostdin", "-nostats", "-hide_banner", "-i", file.string(),
                           "-vn", "-af", "ebur128=peak=sample+true", "-f", "null", "-"});
  if (!log) return std::nullopt;
  // The last "Summary:" is taken, so figures logged while the file was still being processed are
  // not mistaken for the final ones.
  const auto summary = log->rfind("Summary:");
  if (summary == std::string::npos) return std::nullopt;
  const std::string tail = log->substr(summary);
  // Returns the first captured group as a number, or nullopt when the pattern is not in the
  // summary.
  auto number = [&tail](const char* pattern) -> std::optional<double> {
    std::smatch m;
    if (!std::regex_search(tail, m, std::regex(pattern))) return std::nullopt;
    return std::stod(m[1]);
  };
  auto integrated = number(R"(I:\s+(-?[0-9.]+) LUFS)");
  auto sample = number(R"(Sample peak:\s+Peak:\s+(-?[0-9.]+) dBFS)");
  auto truePeak = number(R"(True peak:\s+Peak:\s+(-?[0-9.]+) dBFS)");
  if (!integrated || !sample || !truePeak) return std::nullopt;
  // Two speakers playing one channel carry twice its energy.
  const bool mono = std::regex_search(log->substr(0, summary), std::regex(R"(Audio: .*, mono,)"));
  // Twice the energy is 10 * log10(2), about 3.01 dB, so a mono file measured at -23.01 counts as
  // -20. The peaks stay as measured.
  return Loudness{*integrated + (mono ? 3.01 : 0), *sample, *truePeak};
}

const std::vector<std::string> kProgramme = {
    "sounds/track_1.ogg",      "sounds/track_2.ogg",        "sounds/track_3.ogg",
    "sounds/track_4.ogg",      "sounds/backsound.wav",      "videos/bouncing_balls.webm",
    "videos/star_parade.webm", "videos/rainbow_wheel.webm", "videos/bubble_garden.webm"};
const std::vector<std::string> kEffects = {
    "sounds/click.wav",   "sounds/click_menu.wav", "sounds/effect.wav",
    "sounds/shutter.wav", "sounds/pop0.wav",       "sounds/pop1.wav",
    "sounds/pop2.wav",    "sounds/pop3.wav",       "sounds/pop4.wav"};

fs::path Shipped(const std::string& name) {
  return fs::path(TINYPHONE_SOURCE_DIR) / "assets" / name;
}

class ShippedSounds : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a missing ffmpeg is reported as
  // such and not as unmeasurable files.
  void SetUp() override {
    if (!RunForStderr({"ffmpeg", "-hide_banner", "-version"})) {
      FAIL() << "ffmpeg not found: scripts/install-deps installs it";
    }
  }
};

TEST_F(ShippedSounds, MusicTheLoopAndTheVideosShareOneLoudness) {
  // Both start beyond the expected range, so the first file measured near -20 replaces them both.
  double quietest = 0, loudest = -100;
  for (const auto& file : kProgramme) {
    SCOPED_TRACE(file);
    auto heard = Measure(Shipped(file));
    // Stops the test here, because the lines below dereference the result.
    ASSERT_TRUE(heard) << "ffmpeg could not measure it";
    EXPECT_NEAR(heard->integrated, kProgrammeLufs, 1.0);
    EXPECT_LE(heard->truePeak, -1.0) << "no headroom left for resampling";
    quietest = std::min(quietest, heard->integrated);
    loudest = std::max(loudest, heard->integrated);
  }
  EXPECT_LE(loudest - quietest, 2.0) << "from one to the next the sound would jump";
}

TEST_F(ShippedSounds, ShortEffectsShareOnePeak) {
  for (const auto& file : kEffects) {
    SCOPED_TRACE(file);
    auto heard = Measure(Shipped(file));
    ASSERT_TRUE(heard) << "ffmpeg could not measure it";
    EXPECT_NEAR(heard->samplePeak, kEffectPeakDbfs, 0.3);
  }
}

TEST(ShippedSoundList, EverySoundAndVideoIsLevelledAsOneKindOrTheOther) {
  for (const char* folder : {"sounds", "videos"}) {
    for (const auto& entry : fs::directory_iterator(Shipped(folder))) {
      const std::string name = std::string(folder) + "/" + entry.path().filename().string();
      // The sum over both lists must be exactly 1: a file in neither gives 0, and one entered
      // twice or in both gives 2.
      const bool listed = std::count(kProgramme.begin(), kProgramme.end(), name) +
                              std::count(kEffects.begin(), kEffects.end(), name) ==
                          1;
      EXPECT_TRUE(listed) << name << ": neither music nor a short effect here";
    }
  }
}

}  // namespace
