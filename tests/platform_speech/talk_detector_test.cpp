// The detection chain on the committed fixtures: where talking begins and ends, what the
// recording holds, and that noise and silence start nothing.
#include "platform/speech/talk_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "speech_fixtures.h"

namespace {

using speech::TalkEvent;
using speech_test::Concat;
using speech_test::LoadFixture;
using speech_test::Room;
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

// The spoken fixtures: a quiet room and a fan, each with a sudden and a soft start.
constexpr const char* kSpoken[] = {"speech_quiet_room", "speech_in_noise", "soft_start_quiet_room",
                                   "soft_start_in_noise"};

TEST(TalkDetector, SpeechGivesOneBeginNearItsStartAndOneEndAboutSevenTenthsAfterIt) {
  for (const char* name : kSpoken) {
    SCOPED_TRACE(name);
    auto f = LoadFixture(name);
    auto events = Detect(f.samples);
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(events[0].kind, TalkEvent::Kind::Begin);
    ASSERT_EQ(events[1].kind, TalkEvent::Kind::End);
    const double begin = (events[0].frame + 1) * kFrame;
    const double end = (events[1].frame + 1) * kFrame;
    EXPECT_GE(begin, f.onset);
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

// Energy of the voice alone in each 10 ms frame: the room's own level, taken from before the
// voice, is subtracted.
std::vector<double> VoiceEnergy(const speech_test::Fixture& f) {
  std::vector<double> frames(f.samples.size() / speech::kFrameSamples, 0.0);
  for (size_t i = 0; i < frames.size() * speech::kFrameSamples; ++i)
    frames[i / speech::kFrameSamples] += double(f.samples[i]) * f.samples[i];
  const auto before = static_cast<size_t>((f.onset - 0.1) / kFrame);
  double room = 0;
  for (size_t i = 0; i < before; ++i) room += frames[i] / static_cast<double>(before);
  for (double& e : frames) e = std::max(0.0, e - room);
  return frames;
}

// Talking is noticed soon after the voice begins, and the recording holds all of it from its
// very first sound.
TEST(TalkDetector, NoticesEveryStartSoonAndRecordsTheVoiceFromItsOnset) {
  for (const char* name : kSpoken) {
    SCOPED_TRACE(name);
    auto f = LoadFixture(name);
    auto events = Detect(f.samples);
    ASSERT_EQ(events.size(), 2u);
    const double noticed = (events[0].frame + 1) * kFrame - f.onset;
    EXPECT_LE(noticed, 0.2);
    auto energy = VoiceEnergy(f);
    const auto from = static_cast<size_t>(f.onset / kFrame);
    const auto to = std::min(energy.size(), static_cast<size_t>(f.end / kFrame) + 1);
    const auto kept = static_cast<size_t>(events[1].recordingStart);
    const auto keptEnd = kept + events[1].recording.size() / speech::kFrameSamples;
    double voice = 0, covered = 0;
    for (size_t i = from; i < to; ++i) {
      voice += energy[i];
      if (i >= kept && i < keptEnd) covered += energy[i];
    }
    const double share = covered / voice;
    EXPECT_GE(share, 0.98);
    const double lead = f.onset - events[1].recordingStart * kFrame;
    std::printf(
        "%-22s noticed %3.0f ms after the onset, recording from %3.0f ms before it, "
        "%5.1f %% of the voice's energy\n",
        name, noticed * 1000, lead * 1000, share * 100);
  }
}

TEST(TalkDetector, NoiseAndSilenceStartNothing) {
  struct Case {
    std::string name;
    std::vector<float> samples;
  };
  std::vector<Case> cases = {{"noise", LoadFixture("noise_only").samples},
                             {"digital silence", Silence(3)}};
  // Each spoken fixture's room without its voice: two fans and two quiet rooms, each at its
  // own level, for three times as long as they run before the voice.
  for (const char* name : kSpoken) cases.push_back({name, Room(LoadFixture(name), 3)});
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
  auto room = [&f](double seconds) { return Room(f, seconds); };
  auto shortPause = Detect(Concat({room(1), phrase, room(0.4), phrase, room(1)}));
  EXPECT_EQ(count(shortPause, TalkEvent::Kind::Begin), 1);
  EXPECT_EQ(count(shortPause, TalkEvent::Kind::End), 1);
  auto longPause = Detect(Concat({room(1), phrase, room(1.2), phrase, room(1)}));
  EXPECT_EQ(count(longPause, TalkEvent::Kind::Begin), 2);
  EXPECT_EQ(count(longPause, TalkEvent::Kind::End), 2);
}

TEST(TalkDetector, ARecordingStopsAtTenSeconds) {
  auto f = LoadFixture("speech_quiet_room");
  std::vector<float> phrase(f.samples.begin() + static_cast<long>(f.onset * speech::kRate),
                            f.samples.begin() + static_cast<long>(f.end * speech::kRate));
  std::vector<float> chatter = Room(f, 1);
  while (chatter.size() < 13 * speech::kRate) chatter = Concat({chatter, phrase, Room(f, 0.2)});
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
