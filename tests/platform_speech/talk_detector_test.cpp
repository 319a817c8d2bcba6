// The detection chain on the committed fixtures: where talking begins and ends, what the
// recording holds, and that noise and silence start nothing.
#include "platform/speech/talk_detector.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "speech_fixtures.h"

namespace {

using speech::TalkEvent;
using speech_test::Concat;
using speech_test::LoadFixture;
using speech_test::Silence;

constexpr double kFrame = speech::kFrameSeconds;

std::vector<TalkEvent> Detect(const std::vector<float>& samples, size_t piece = 0) {
  speech::TalkDetector detector;
  if (piece == 0) return detector.Feed(samples);
  std::vector<TalkEvent> events;
  for (size_t i = 0; i < samples.size(); i += piece) {
    auto n = std::min(piece, samples.size() - i);
    for (auto& e : detector.Feed(std::span(samples).subspan(i, n))) events.push_back(std::move(e));
  }
  return events;
}

TEST(TalkDetector, SpeechGivesOneBeginNearItsStartAndOneEndAboutSevenTenthsAfterIt) {
  for (const char* name : {"speech_quiet_room", "speech_in_noise"}) {
    SCOPED_TRACE(name);
    auto f = LoadFixture(name);
    auto events = Detect(f.samples);
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(events[0].kind, TalkEvent::Kind::Begin);
    ASSERT_EQ(events[1].kind, TalkEvent::Kind::End);
    const double begin = (events[0].frame + 1) * kFrame;
    const double end = (events[1].frame + 1) * kFrame;
    EXPECT_GE(begin, f.onset);
    EXPECT_LE(begin, f.onset + 0.2);
    EXPECT_GE(end, f.end + 0.7);
    EXPECT_LE(end, f.end + 0.7 + 0.25);

    // The recording starts before the voice (its first syllable is in it), runs past its end
    // and does not keep the whole silence that ended it.
    const auto& rec = events[1].recording;
    const double start = events[1].recordingStart * kFrame;
    const double length = static_cast<double>(rec.size()) / speech::kRate;
    EXPECT_LE(start, f.onset - 0.05);
    EXPECT_GE(start + length, f.end);
    EXPECT_LE(start + length, f.end + 0.5);
    // It is the input itself from where it starts: the voice's first 300 ms are all there.
    const auto startAt = static_cast<size_t>(events[1].recordingStart * speech::kFrameSamples);
    const auto firstSyllable = static_cast<size_t>((f.onset + 0.3) * speech::kRate) - startAt;
    ASSERT_GT(rec.size(), firstSyllable);
    EXPECT_TRUE(std::equal(rec.begin(), rec.begin() + static_cast<long>(firstSyllable),
                           f.samples.begin() + static_cast<long>(startAt)));
  }
}

TEST(TalkDetector, NoiseAndSilenceStartNothing) {
  auto noise = LoadFixture("noise_only");
  // The fan from the noisy fixture without its speech, at the fixture's own level.
  auto noisy = LoadFixture("speech_in_noise");
  std::vector<float> fanAlone(
      noisy.samples.begin(),
      noisy.samples.begin() + static_cast<long>(noisy.onset * speech::kRate));
  struct Case {
    const char* name;
    std::vector<float> samples;
  } cases[] = {{"noise", noise.samples},
               {"digital silence", Silence(3)},
               {"fan, twice over", Concat({fanAlone, fanAlone, fanAlone})}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Detect(c.samples).empty());
  }
}

TEST(TalkDetector, PausesShorterThanTheEndRunKeepOneTalkLongerOnesMakeTwo) {
  auto f = LoadFixture("speech_quiet_room");
  const auto from = static_cast<long>(f.onset * speech::kRate);
  const auto to = static_cast<long>(f.end * speech::kRate);
  std::vector<float> phrase(f.samples.begin() + from, f.samples.begin() + to);
  auto count = [](const std::vector<TalkEvent>& events, TalkEvent::Kind kind) {
    return std::count_if(events.begin(), events.end(), [&](auto& e) { return e.kind == kind; });
  };
  auto shortPause = Detect(Concat({Silence(0.5), phrase, Silence(0.4), phrase, Silence(1)}));
  EXPECT_EQ(count(shortPause, TalkEvent::Kind::Begin), 1);
  EXPECT_EQ(count(shortPause, TalkEvent::Kind::End), 1);
  auto longPause = Detect(Concat({Silence(0.5), phrase, Silence(1.2), phrase, Silence(1)}));
  EXPECT_EQ(count(longPause, TalkEvent::Kind::Begin), 2);
  EXPECT_EQ(count(longPause, TalkEvent::Kind::End), 2);
}

TEST(TalkDetector, ARecordingStopsAtTenSeconds) {
  auto f = LoadFixture("speech_quiet_room");
  std::vector<float> phrase(f.samples.begin() + static_cast<long>(f.onset * speech::kRate),
                            f.samples.begin() + static_cast<long>(f.end * speech::kRate));
  std::vector<float> chatter = Silence(0.5);
  while (chatter.size() < 13 * speech::kRate) chatter = Concat({chatter, phrase, Silence(0.2)});
  auto events = Detect(chatter);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[1].kind, TalkEvent::Kind::End);
  EXPECT_EQ(events[1].recording.size(), 10u * speech::kRate);
  // Talking on after the cap begins a new talk.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[2].kind, TalkEvent::Kind::Begin);
}

TEST(TalkDetector, PiecesOfAnySizeDecideAsWholeFramesDo) {
  auto f = LoadFixture("speech_in_noise");
  auto whole = Detect(f.samples);
  for (size_t piece : {1u, 159u, 267u, 4096u}) {
    SCOPED_TRACE(piece);
    auto pieces = Detect(f.samples, piece);
    ASSERT_EQ(pieces.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(pieces[i].frame, whole[i].frame);
      EXPECT_EQ(pieces[i].recording, whole[i].recording);
    }
  }
}

TEST(TalkDetector, ResumeDropsATalkInProgressRestartForgetsTheFrames) {
  auto f = LoadFixture("speech_quiet_room");
  speech::TalkDetector detector;
  const auto half = static_cast<long>((f.onset + 0.5) * speech::kRate);
  auto first = detector.Feed(std::span(f.samples).first(static_cast<size_t>(half)));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(detector.talking());
  detector.Resume();
  EXPECT_FALSE(detector.talking());
  // The rest of the phrase begins a talk of its own, and its end holds only what came after.
  auto rest = detector.Feed(std::span(f.samples).subspan(static_cast<size_t>(half)));
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_GE(rest[1].recordingStart * kFrame, f.onset + 0.5);
  detector.Restart();
  EXPECT_EQ(detector.frames(), 0u);
}

}  // namespace
