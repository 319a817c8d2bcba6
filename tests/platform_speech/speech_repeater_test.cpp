// The speech repeater as the screen sees it: listening on a simulated microphone, the three
// events with their subscriptions, playback through the object's source without hearing
// itself, the recording replaced at every talk, and a microphone that is missing or fails.
#include "platform/speech/speech_repeater.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/source.h"
#include "platform/device/device_log.h"
#include "platform/engine/world.h"
#include "platform/speech/simulated_microphone.h"
#include "speech_fixtures.h"

namespace {

using speech::SpeechRepeater;
using speech_test::LoadFixture;

// What a screen would be: a component whose member handlers are subscribed.
struct Screen : engine::Component {
  std::vector<std::string> heard;
  std::vector<SpeechRepeater::ClipRef> clips;
  std::function<void(Screen&)> onEnd;
  void Begin() { heard.push_back("begin"); }
  void End(SpeechRepeater::ClipRef clip) {
    heard.push_back("end");
    clips.push_back(clip);
    if (onEnd) onEnd(*this);
  }
  void Played() { heard.push_back("played"); }
  void Subscribe(SpeechRepeater& r) {
    r.beginTalking.Subscribe(*this, &Screen::Begin);
    r.endTalking.Subscribe(*this, &Screen::End);
    r.endOfPlayback.Subscribe(*this, &Screen::Played);
  }
  bool WantsFrame() const override { return false; }
};

struct Room {
  speech::SimulatedMicrophone mic;  // outlives the world, as the app's services do
  engine::World world;
  device::DeviceLog log{world.trace()};
  engine::GameObject& core = world.CreateRoot("speechRepeaterCore");
  audio::Source* source = nullptr;
  SpeechRepeater* repeater = nullptr;
  Screen* screen = nullptr;

  explicit Room(bool withMicrophone = true) {
    world.trace().KeepLines(true);
    world.services().Provide(&log);
    if (withMicrophone) world.services().Provide<speech::Microphone>(&mic);
    world.AddTicker(&mic);
    world.Build([&] {
      source = &core.AddComponent<audio::Source>();
      repeater = &core.AddComponent<SpeechRepeater>();
      screen = &world.CreateRoot("screen").AddComponent<Screen>();
    });
    screen->Subscribe(*repeater);
  }
  ~Room() { world.RemoveTicker(&mic); }

  // Runs frames until `done` or `seconds` of frame time have gone; false if it never came.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      world.Frame();
    }
    return done();
  }
  void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  size_t Count(const std::string& what) const {
    size_t n = 0;
    for (auto& h : screen->heard) n += h == what;
    return n;
  }
  std::vector<std::string> Trace(const std::string& kind) {
    std::vector<std::string> out;
    for (auto& line : world.trace().Lines()) {
      if (line.kind == kind) out.push_back(line.detail);
    }
    return out;
  }
};

TEST(SpeechRepeater, HearsTalkingRecordsItAndPlaysItBackWithoutHearingItself) {
  Room room;
  auto f = LoadFixture("speech_quiet_room");
  room.repeater->StartListening();
  room.mic.Play(f.samples);
  ASSERT_TRUE(room.RunUntil([&] { return room.Count("end") == 1; }, 5));
  EXPECT_EQ(room.screen->heard, (std::vector<std::string>{"begin", "end"}));
  // The recording plays through the object's source, as long as the voice and pitched up.
  const auto clip = room.screen->clips.at(0);
  EXPECT_EQ(room.source->clip, clip);
  EXPECT_TRUE(room.source->isPlaying());
  EXPECT_NEAR(clip->length(), f.end - f.onset + 0.5, 0.35);
  EXPECT_TRUE(room.repeater->isPlayingBack());

  // The child talks again while the recording plays: that is not heard.
  room.mic.Play(f.samples);
  ASSERT_TRUE(room.RunUntil([&] { return room.Count("played") == 1; }, clip->length() + 0.2));
  EXPECT_EQ(room.Count("begin"), 1u);
  // After the playback it listens again and hears the next talk.
  room.Run(0.3);
  room.mic.Play(f.samples);
  ASSERT_TRUE(room.RunUntil([&] { return room.Count("end") == 2; }, 5));
  EXPECT_EQ(room.screen->heard,
            (std::vector<std::string>{"begin", "end", "played", "begin", "end"}));
  EXPECT_EQ(room.Trace("listen"), (std::vector<std::string>{"on"}));
  auto speech = room.Trace("speech");
  ASSERT_EQ(speech.size(), 5u);
  char end[32];
  std::snprintf(end, sizeof end, "end %g", clip->length());
  EXPECT_EQ(speech, (std::vector<std::string>{"begin", end, "played", "begin", speech[4]}));
}

// The screen shows the repeater a second before it starts listening, as the phone's does, and
// the child starts talking right after that: the microphone has heard the room meanwhile, so
// the start is noticed soon and the recording holds the whole voice.
TEST(SpeechRepeater, AChildTalkingAsListeningStartsIsHeardFromTheFirstSound) {
  for (const char* name :
       {"speech_quiet_room", "speech_in_noise", "soft_start_quiet_room", "soft_start_in_noise"}) {
    SCOPED_TRACE(name);
    Room room;
    room.repeater->pitchSemitones = 0;
    auto f = LoadFixture(name);
    room.mic.Play(f.samples);
    const double listenAt = f.onset - 0.1;
    room.Run(listenAt);
    room.repeater->StartListening();
    int frames = static_cast<int>(listenAt * 60);
    while (room.Count("begin") == 0 && frames < 5 * 60) {
      room.world.Frame();
      ++frames;
    }
    const double noticed = frames / 60.0 - f.onset;
    EXPECT_LE(noticed, 0.2);
    ASSERT_TRUE(room.RunUntil([&] { return room.Count("end") == 1; }, 4));
    EXPECT_GE(room.screen->clips.at(0)->length(), f.end - f.onset + 0.1);
    std::printf("%-22s begin-talking %3.0f ms after the onset\n", name, noticed * 1000);
  }
}

TEST(SpeechRepeater, ListeningStartedWhileTheChildTalksBeginsAtOnceWithTheWholeVoice) {
  Room room;
  room.repeater->pitchSemitones = 0;
  auto f = LoadFixture("speech_in_noise");
  room.mic.Play(f.samples);
  room.Run(f.onset + 0.3);
  EXPECT_EQ(room.Count("begin"), 0u) << "not listening yet";
  room.repeater->StartListening();
  EXPECT_EQ(room.Count("begin"), 1u);
  ASSERT_TRUE(room.RunUntil([&] { return room.Count("end") == 1; }, 4));
  EXPECT_GE(room.screen->clips.at(0)->length(), f.end - f.onset + 0.1);
}

TEST(SpeechRepeater, PlaybackEndsAndIsReportedAfterListeningStopped) {
  Room room;
  auto f = LoadFixture("speech_quiet_room");
  room.repeater->StartListening();
  room.mic.Play(f.samples);
  ASSERT_TRUE(room.RunUntil([&] { return room.Count("end") == 1; }, 5));
  room.repeater->StopListening();
  ASSERT_TRUE(room.RunUntil([&] { return room.Count("played") == 1; }, 4));
  EXPECT_FALSE(room.mic.capturing());
  room.mic.Play(f.samples);
  room.Run(4);
  EXPECT_EQ(room.Count("begin"), 1u) << "not listening: nothing more is heard";
}

TEST(SpeechRepeater, EachTalkReplacesTheLastRecording) {
  Room room;
  auto f = LoadFixture("speech_quiet_room");
  std::vector<std::weak_ptr<const audio::Clip>> recordings;
  room.screen->onEnd = [&](Screen& s) {
    recordings.push_back(s.clips.back());
    s.clips.clear();  // the screen does not keep the clip, as the phone's does not
  };
  room.repeater->pitchSemitones = 0;
  room.repeater->StartListening();
  for (int talk = 1; talk <= 100; ++talk) {
    room.mic.Play(f.samples);
    ASSERT_TRUE(room.RunUntil([&] { return room.Count("played") == static_cast<size_t>(talk); }, 8))
        << "talk " << talk;
  }
  ASSERT_EQ(recordings.size(), 100u);
  for (size_t i = 0; i + 1 < recordings.size(); ++i) EXPECT_TRUE(recordings[i].expired()) << i;
  EXPECT_FALSE(recordings.back().expired()) << "the last recording stays on the source";
  room.source->Stop();
  room.source->clip.reset();
  room.world.Frame();
  EXPECT_TRUE(recordings.back().expired());
}

TEST(SpeechRepeater, UnsubscribingTakesTheSameTargetAndHandler) {
  Room room;
  Screen* other = nullptr;
  room.world.Build([&] { other = &room.world.CreateRoot("other").AddComponent<Screen>(); });
  other->Subscribe(*room.repeater);
  // Not subscribed: nothing happens; another target's equal handler stays.
  room.repeater->endOfPlayback.Unsubscribe(*room.screen, &Screen::Begin);
  room.repeater->beginTalking.Unsubscribe(*room.screen, &Screen::Begin);
  room.repeater->beginTalking.Unsubscribe(*room.screen, &Screen::Begin);
  room.repeater->RaiseBeginTalking();
  room.repeater->RaiseEndOfPlayback();
  EXPECT_EQ(room.screen->heard, (std::vector<std::string>{"played"}));
  EXPECT_EQ(other->heard, (std::vector<std::string>{"begin", "played"}));
  // A target that has gone is skipped, not called.
  other->gameObject().Destroy();
  room.world.Frame();
  room.repeater->RaiseBeginTalking();
  EXPECT_EQ(room.repeater->beginTalking.Count(), 1u);
}

TEST(SpeechRepeater, DisablingEndsCaptureAndPlaybackWithoutAnEvent) {
  Room room;
  auto f = LoadFixture("speech_quiet_room");
  room.repeater->StartListening();
  room.mic.Play(f.samples);
  ASSERT_TRUE(room.RunUntil([&] { return room.Count("end") == 1; }, 5));
  room.core.SetActive(false);
  EXPECT_FALSE(room.mic.capturing());
  room.Run(4);
  EXPECT_EQ(room.Count("played"), 0u);
  // Still told to listen: it hears again once shown.
  room.core.SetActive(true);
  EXPECT_TRUE(room.mic.capturing());
  EXPECT_FALSE(room.repeater->isPlayingBack());
}

TEST(SpeechRepeater, AMissingOrFailingMicrophoneLogsOneLineAndNothingBreaks) {
  {
    Room room(/*withMicrophone=*/false);
    room.repeater->StartListening();
    room.Run(1);
    EXPECT_EQ(room.Trace("log").size(), 1u);
    EXPECT_TRUE(room.screen->heard.empty());
  }
  {
    Room room;
    auto f = LoadFixture("speech_quiet_room");
    room.repeater->StartListening();
    room.mic.Play(f.samples);
    room.Run(1.2);
    room.mic.Fail("microphone: the recording device stopped");
    room.Run(1);
    EXPECT_EQ(
        room.Trace("log"),
        (std::vector<std::string>{"microphone: the recording device stopped, listening stopped"}));
    EXPECT_EQ(room.Trace("listen"), (std::vector<std::string>{"on", "off"}));
    EXPECT_FALSE(room.repeater->isListening());
    EXPECT_FALSE(room.mic.capturing());
  }
}

}  // namespace
