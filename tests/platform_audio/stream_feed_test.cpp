// Streamed tracks are decoded ahead by a worker: while the file's reads are held up, the
// sound card's renders and the frame's calls all go on, the track falls silent holding its
// place, the gap is reported, and a seek made meanwhile is heard once reads come again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "audio_test_support.h"
#include "platform/audio/clip_loader.h"
#include "platform/audio/mixer.h"
#include "platform/audio/stream.h"

namespace {

// Reads through the file's own decoder, but only while the gate is open: a disk that has
// stopped answering.
class Gate {
 public:
  ~Gate() { Open(); }
  void Open() {
    {
      std::lock_guard guard(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void Close() {
    std::lock_guard guard(mutex_);
    open_ = false;
  }
  void Pass() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return open_; });
  }
  std::atomic<size_t> framesRead{0};

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = true;
};

class GatedReader final : public audio::TrackReader {
 public:
  GatedReader(const std::shared_ptr<const audio::Stream>& stream, Gate& gate)
      : reader_(stream), gate_(gate) {}
  size_t Read(float* out, size_t frames) override {
    gate_.Pass();
    const size_t got = reader_.Read(out, frames);
    gate_.framesRead += got;
    return got;
  }
  void Seek(size_t frame) override {
    gate_.Pass();
    reader_.Seek(frame);
  }
  std::string TakeError() override { return reader_.TakeError(); }

 private:
  audio::StreamReader reader_;
  Gate& gate_;
};

constexpr size_t kRenderFrames = 1024;  // one sound card callback

// Runs `work` on another thread; true when it finished within a bound far beyond any
// loaded machine's pace (a call that waited on the held reads would never finish).
bool FinishesWhileReadsAreHeld(const std::function<void()>& work) {
  auto done = std::async(std::launch::async, work);
  return done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

struct Heard {
  bool sound = false;
  bool silentEnd = false;
};

Heard RenderLive(audio::Mixer& mixer, size_t callbacks) {
  Heard heard;
  std::vector<float> out(2 * kRenderFrames);
  for (size_t i = 0; i < callbacks; ++i) {
    mixer.Render(out, audio::Mixer::Streams::kNeverWait);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    heard.sound = heard.sound || peak > 1e-4f;
    heard.silentEnd = peak == 0;
  }
  return heard;
}

// Renders live until the track is heard again, the reads being open.
bool HeardAgain(audio::Mixer& mixer) {
  for (int i = 0; i < 20000; ++i) {
    if (RenderLive(mixer, 1).sound) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(StreamFeed, HeldReadsAreAGapInTheSoundNotAStall) {
  auto load =
      audio::LoadClip(std::filesystem::path(TINYPHONE_SOURCE_DIR) / "assets/sounds/track_1.ogg");
  ASSERT_TRUE(load) << load.error;
  ASSERT_TRUE(load.clip->stream);
  Gate gate;
  audio::Mixer mixer;
  mixer.SetTrackReaderFactory([&gate](const std::shared_ptr<const audio::Stream>& stream) {
    return std::make_unique<GatedReader>(stream, gate);
  });
  auto voice = mixer.CreateVoice();

  // Held from the start: the track is handed over and started, renders go on in silence.
  gate.Close();
  Heard first;
  ASSERT_TRUE(FinishesWhileReadsAreHeld([&] {
    voice->SetClip(load.clip);
    voice->Play();
    first = RenderLive(mixer, 20);
  }));
  EXPECT_FALSE(first.sound);
  EXPECT_EQ(voice->positionFrames(), 0);  // waits for its first sound, losing none of it
  EXPECT_TRUE(voice->isPlaying());

  gate.Open();
  ASSERT_TRUE(HeardAgain(mixer));
  // Once the feed is full (a second ahead) the reads stop for two seconds of callbacks.
  const auto full = [&] {
    return gate.framesRead + 4096 >=
           static_cast<size_t>(voice->positionFrames()) + audio::StreamFeed::kAheadFrames;
  };
  for (int i = 0; i < 20000 && !full(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(full());
  gate.Close();
  const int64_t before = voice->positionFrames();
  Heard held;
  ASSERT_TRUE(FinishesWhileReadsAreHeld([&] {
    held = RenderLive(mixer, 2 * 48000 / kRenderFrames);
    voice->Configure(audio::Voice::Settings{0.5f, false, false, "music"});
    (void)voice->isPlaying();
  }));
  EXPECT_TRUE(held.sound);      // what was decoded ahead plays out
  EXPECT_TRUE(held.silentEnd);  // then silence, not a stall
  const int64_t heldAt = voice->positionFrames();
  EXPECT_LT(heldAt - before, 48000 + 8192);  // its place held, nothing skipped
  EXPECT_TRUE(voice->TakeErrors().empty());  // reported when it ends

  gate.Open();
  ASSERT_TRUE(HeardAgain(mixer));
  EXPECT_GE(voice->positionFrames(), heldAt);
  const std::vector<std::string> reports = voice->TakeErrors();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("track_1.ogg: "), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("s of silence at 0:"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("decoding fell behind"), std::string::npos) << reports[0];

  // A seek while the reads are held is handed over, and heard from there once they come.
  gate.Close();
  ASSERT_TRUE(FinishesWhileReadsAreHeld([&] {
    voice->SetPosition(20 * 48000);
    RenderLive(mixer, 4);
  }));
  EXPECT_EQ(voice->positionFrames(), 20 * 48000);
  gate.Open();
  ASSERT_TRUE(HeardAgain(mixer));
  EXPECT_GT(voice->positionFrames(), 20 * 48000);
  EXPECT_TRUE(voice->TakeErrors().empty());  // a seek's wait is not a gap
}

}  // namespace
