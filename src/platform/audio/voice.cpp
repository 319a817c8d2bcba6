#include "platform/audio/voice.h"

#include <algorithm>
#include <utility>

namespace audio {
namespace {

// Also maps NaN to 0, so a bad number from a slider cannot poison the mix.
float Clamp01(float v) {
  return v > 0 ? (v < 1 ? v : 1) : 0;
}

// Adds `clip` from frame `pos` into frames [at, n) of `out` (null: only moves `pos`), the gain
// at output frame i being scale * (gain0 + gainStep * i). A streamed clip is copied from what
// `feed` has decoded ahead (waited for with `wait`); time that is not heard (no output,
// silent) is not taken, the feed is repositioned when it is heard again. Where the feed has
// not got to yet the rest is silence and `pos` holds. Returns false once a clip that does not
// loop has run out, or a stream has ended early.
bool PlayInto(float* out, size_t at, size_t n, const Clip& clip, StreamFeed* feed,
              std::vector<float>& scratch, size_t& pos, bool loop, float scale, float gain0,
              float gainStep, bool wait) {
  const size_t frames = clip.frames();
  auto wrapOrEnd = [&] {
    if (pos < frames) return true;
    if (!loop || frames == 0) return false;
    pos = 0;
    return true;
  };
  auto mix = [&](const float* src, size_t run) {
    float* dst = out + 2 * at;
    for (size_t k = 0; k < run; ++k) {
      const float g = scale * (gain0 + gainStep * static_cast<float>(at + k));
      dst[2 * k] += src[2 * k] * g;
      dst[2 * k + 1] += src[2 * k + 1] * g;
    }
  };
  while (at < n) {
    if (!wrapOrEnd()) return false;
    size_t run = std::min(n - at, frames - pos);
    if (out && scale != 0) {
      if (!clip.stream) {
        mix(clip.samples.data() + 2 * pos, run);
      } else {
        if (!feed) return false;
        run = std::min(run, scratch.size() / 2);
        const size_t got = feed->Take(pos, scratch.data(), run, wait);
        mix(scratch.data(), got);
        if (got < run) {
          pos += got;
          return !feed->EndedAt(pos);
        }
      }
    }
    at += run;
    pos += run;
  }
  return wrapOrEnd();
}

constexpr size_t kScratchFrames = 4096;

}  // namespace

Voice::Voice(std::shared_ptr<std::mutex> lock, std::shared_ptr<DecodeWorker> decoder)
    : lock_(std::move(lock)), decoder_(std::move(decoder)) {}

std::shared_ptr<StreamFeed> Voice::FeedFor(const std::shared_ptr<const Clip>& clip) const {
  if (!clip || !clip->stream || !decoder_) return nullptr;
  return decoder_->Feed(clip->stream);
}

void Voice::SetClip(std::shared_ptr<const Clip> clip) {
  {
    std::lock_guard guard(*lock_);
    if (clip == clip_) return;
  }
  // The decoding worker opens the file; the old feed goes after unlocking. Only the main
  // thread changes the clip, so it is still the one compared above.
  std::shared_ptr<StreamFeed> feed = FeedFor(clip);
  std::shared_ptr<StreamFeed> old;
  std::lock_guard guard(*lock_);
  old = std::move(feed_);
  feed_ = std::move(feed);
  if (feed_ && scratch_.empty()) scratch_.resize(2 * kScratchFrames);
  clip_ = std::move(clip);
  playing_ = false;
  paused_ = false;
  delayFrames_ = 0;
  position_ = 0;
}

void Voice::Configure(const Settings& settings) {
  std::lock_guard guard(*lock_);
  settings_ = settings;  // the group string keeps its buffer: no allocation on a steady frame
}

void Voice::Play(long long delayFrames) {
  std::lock_guard guard(*lock_);
  // A stopped clip keeps a position sought while stopped; an ended one starts over.
  if (playing_ || (clip_ && position_ >= clip_->frames())) position_ = 0;
  playing_ = clip_ != nullptr;
  paused_ = false;
  delayFrames_ = playing_ ? std::max(0LL, delayFrames) : 0;
}

void Voice::PlayOneShot(std::shared_ptr<const Clip> clip, float volumeScale) {
  if (!clip || clip->frames() == 0) return;
  std::shared_ptr<StreamFeed> feed = FeedFor(clip);
  OneShot dropped;  // freed after unlocking
  std::lock_guard guard(*lock_);
  if (oneShots_.size() >= kMaxOneShots) {
    dropped = std::move(oneShots_.front());
    oneShots_.erase(oneShots_.begin());
  }
  if (feed && scratch_.empty()) scratch_.resize(2 * kScratchFrames);
  oneShots_.push_back(OneShot{std::move(clip), std::move(feed), 0, Clamp01(volumeScale), false});
}

void Voice::Pause() {
  std::lock_guard guard(*lock_);
  if (playing_) paused_ = true;
  for (auto& v : oneShots_) v.paused = true;
}

void Voice::UnPause() {
  std::lock_guard guard(*lock_);
  paused_ = false;
  for (auto& v : oneShots_) v.paused = false;
}

void Voice::Stop() {
  std::lock_guard guard(*lock_);
  playing_ = false;
  paused_ = false;
  delayFrames_ = 0;
  position_ = 0;
  oneShots_.clear();
}

bool Voice::isPlaying() const {
  std::lock_guard guard(*lock_);
  return playing_ && !paused_;
}

bool Voice::isPaused() const {
  std::lock_guard guard(*lock_);
  return playing_ && paused_;
}

size_t Voice::OneShotCount() const {
  std::lock_guard guard(*lock_);
  return oneShots_.size();
}

int64_t Voice::positionFrames() const {
  std::lock_guard guard(*lock_);
  return static_cast<int64_t>(position_);
}

void Voice::SetPosition(long long frames) {
  std::lock_guard guard(*lock_);
  if (!clip_ || frames <= 0) {
    position_ = 0;
    return;
  }
  position_ = std::min(static_cast<size_t>(frames), clip_->frames());
}

void Voice::Advance(size_t frames) {
  std::lock_guard guard(*lock_);
  MixLocked(nullptr, frames, 1, 1, false);
}

void Voice::TakeFeedError(StreamFeed& feed) {
  std::string error = feed.TakeError();
  if (!error.empty()) errors_.push_back(std::move(error));
}

std::vector<std::string> Voice::TakeErrors() {
  std::lock_guard guard(*lock_);
  auto gaps = [this](StreamFeed* feed) {
    if (!feed) return;
    for (std::string& line : feed->TakeGapReports()) errors_.push_back(std::move(line));
  };
  gaps(feed_.get());
  for (auto& v : oneShots_) gaps(v.feed.get());
  return std::exchange(errors_, {});
}

void Voice::Release() {
  std::lock_guard guard(*lock_);
  released_ = true;
  playing_ = false;
  oneShots_.clear();
}

void Voice::MixLocked(float* out, size_t n, float gainFrom, float gainTo, bool wait) {
  if (n == 0 || released_) return;
  const float base = settings_.mute ? 0.0f : Clamp01(settings_.volume);
  const float step = (gainTo - gainFrom) / static_cast<float>(n);

  if (playing_ && !paused_) {
    size_t at = 0;
    if (delayFrames_ > 0) {
      at = static_cast<size_t>(std::min<long long>(delayFrames_, static_cast<long long>(n)));
      delayFrames_ -= static_cast<long long>(at);
    }
    if (delayFrames_ == 0 && !PlayInto(out, at, n, *clip_, feed_.get(), scratch_, position_,
                                       settings_.loop, base, gainFrom, step, wait)) {
      if (feed_) TakeFeedError(*feed_);
      // Rewound on the next Play; until then the position reads as the clip's end.
      playing_ = false;
      position_ = clip_->frames();
    }
  }
  for (auto& v : oneShots_) {
    if (v.paused) continue;
    if (!PlayInto(out, 0, n, *v.clip, v.feed.get(), scratch_, v.position, false, base * v.scale,
                  gainFrom, step, wait)) {
      if (v.feed) TakeFeedError(*v.feed);
      v.clip.reset();
    }
  }
  std::erase_if(oneShots_, [](const OneShot& v) { return !v.clip; });
}

}  // namespace audio
