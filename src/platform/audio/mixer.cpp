/*
 * Sums voices and live streams into one stereo buffer, scaled by group and master gains, and
 * limits the result. Gains follow the count of frames rendered: a state change only sets start and
 * end points, and Render moves the counters on. The mutex behind lock_ guards this state. Methods
 * ending in Locked expect it held, and it is not recursive, so they must not call the public
 * methods that take it.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/audio/format.h"
#include "platform/engine/trace.h"

namespace audio {
namespace {

// NaN fails the first comparison and becomes 0, so it cannot enter a glide.
float Clamp01(float v) {
  return v > 0 ? (v < 1 ? v : 1) : 0;
}

// Per-frame recovery of the limiter's gain toward 1: a time constant of 100 ms.
const float kRelease = static_cast<float>(1.0 - std::exp(-1.0 / (0.1 * kSampleRate)));

}  // namespace

Mixer::Mixer(engine::Trace* trace)
    : trace_(trace),
      lock_(std::make_shared<std::mutex>()),
      decoder_(std::make_shared<DecodeWorker>()) {}

void Mixer::SetTrackReaderFactory(TrackReaderFactory open) {
  decoder_->SetReaderFactory(std::move(open));
}

// The mixer holds its own reference, so a caller dropping its pointer does not end the voice;
// Collect removes it once it counts as released.
std::shared_ptr<Voice> Mixer::CreateVoice() {
  auto voice = std::make_shared<Voice>(lock_, decoder_);
  std::lock_guard guard(*lock_);
  voices_.push_back(voice);
  return voice;
}

std::shared_ptr<LiveStream> Mixer::CreateLiveStream(size_t capacityFrames, std::string group) {
  auto stream = std::make_shared<LiveStream>(capacityFrames, std::move(group));
  std::lock_guard guard(*lock_);
  streams_.push_back(stream);
  return stream;
}

void Mixer::Collect() {
  std::vector<std::shared_ptr<Voice>> released;  // freed after unlocking
  std::vector<std::shared_ptr<LiveStream>> closed;
  // Declared after the two vectors and so destroyed before them: the lock is gone by the time
  // their references are dropped.
  std::lock_guard guard(*lock_);
  for (auto& s : streams_) {
    if (s->closed()) closed.push_back(std::move(s));
  }
  std::erase(streams_, nullptr);
  for (auto& v : voices_) {
    if (v->releasedLocked()) released.push_back(std::move(v));
  }
  std::erase(voices_, nullptr);
}

size_t Mixer::VoiceCount() const {
  std::lock_guard guard(*lock_);
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(),
                                           [](const auto& v) { return !v->releasedLocked(); }));
}

void Mixer::DefineSnapshot(Snapshot snapshot) {
  std::lock_guard guard(*lock_);
  std::string name = snapshot.name;
  snapshots_[std::move(name)] = std::move(snapshot);
}

float Mixer::GainLocked(std::string_view group, long long offset) const {
  if (glideFrames_ > 0) {
    auto it = glide_.find(group);
    if (it != glide_.end()) {
      // The offset looks ahead within the running glide, so Render can ask for a piece's end gain
      // before advancing. Render never lets glideDone_ + offset pass glideFrames_, which keeps t
      // within 0..1.
      const double t = static_cast<double>(glideDone_ + offset) / static_cast<double>(glideFrames_);
      return it->second.from + (it->second.to - it->second.from) * static_cast<float>(t);
    }
  }
  auto it = groupVolumes_.find(group);
  return it == groupVolumes_.end() ? 1.0f : it->second;
}

void Mixer::TransitionTo(const Snapshot& snapshot, double seconds) {
  {
    std::lock_guard guard(*lock_);
    // Every group that has been away from 1 glides, so a snapshot that leaves a group out
    // brings it back to full volume.
    std::map<std::string, Glide, std::less<>> glide;
    for (const auto& entry : groupVolumes_)
      glide[entry.first] = Glide{GainLocked(entry.first, 0), 1};
    for (const auto& entry : glide_) glide[entry.first] = Glide{GainLocked(entry.first, 0), 1};
    for (const auto& [group, volume] : snapshot.groupVolumes) {
      // Read from the old glide, which is why groupVolumes_, glideFrames_ and glideDone_ are reset
      // only below. A group halfway from 1 to 0.2 starts this glide at 0.6.
      glide[group] = Glide{GainLocked(group, 0), Clamp01(volume)};
    }
    groupVolumes_.clear();
    // Targets are stored at once; GainLocked prefers glide_ while it runs and falls back to these
    // exact values after it.
    for (const auto& [group, g] : glide) groupVolumes_[group] = g.to;
    glideFrames_ = FramesFor(seconds);
    glideDone_ = 0;
    if (glideFrames_ > 0) {
      glide_ = std::move(glide);
    } else {
      glide_.clear();
    }
    snapshot_ = snapshot.name;
  }
  if (trace_) {
    char detail[48];
    std::snprintf(detail, sizeof detail, " %g", seconds > 0 ? seconds : 0.0);
    trace_->Write("mixer", snapshot.name + detail);
  }
}

bool Mixer::TransitionTo(std::string_view name, double seconds, std::string& error) {
  Snapshot snapshot;
  {
    std::lock_guard guard(*lock_);
    auto it = snapshots_.find(name);
    if (it == snapshots_.end()) {
      error = "mixer: no snapshot named \"" + std::string(name) + "\"";
      return false;
    }
    snapshot = it->second;
  }
  // Called after the lock is released, as the other overload takes the same mutex and would
  // deadlock.
  TransitionTo(snapshot, seconds);
  return true;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard guard(*lock_);
  const float to = Clamp01(volume);
  // Must come before masterDone_ is reset, since MasterLocked reads it: a change made 240 of 480
  // frames into a glide from 1 to 0 starts at 0.5.
  master_ = Glide{framesRendered_ == 0 ? to : MasterLocked(0), to};
  masterDone_ = 0;
}

float Mixer::MasterVolume() const {
  std::lock_guard guard(*lock_);
  return MasterLocked(0);
}

float Mixer::MasterLocked(long long offset) const {
  const long long at = std::min(masterDone_ + offset, kMasterGlideFrames);
  const float t = static_cast<float>(at) / static_cast<float>(kMasterGlideFrames);
  return master_.from + (master_.to - master_.from) * t;
}

float Mixer::GroupVolume(std::string_view group) const {
  std::lock_guard guard(*lock_);
  return GainLocked(group, 0);
}

std::string Mixer::CurrentSnapshot() const {
  std::lock_guard guard(*lock_);
  return snapshot_;
}

void Mixer::Render(std::span<float> interleaved, Streams streams) {
  const bool wait = streams == Streams::kWaitFor;
  std::fill(interleaved.begin(), interleaved.end(), 0.0f);
  const size_t frames = interleaved.size() / kChannels;
  std::lock_guard guard(*lock_);
  for (size_t done = 0; done < frames;) {
    // A transition that ends inside the buffer splits it, so each piece ramps in a straight
    // line and the end value holds exactly from the transition's last frame on.
    size_t n = frames - done;
    // With 1024 frames asked for and 300 left in the transition, the pieces are 300 and 724. A
    // running glide has at least one frame left, so n is never 0 and the loop advances.
    if (glideFrames_ > 0) n = std::min(n, static_cast<size_t>(glideFrames_ - glideDone_));
    if (masterDone_ < kMasterGlideFrames) {
      n = std::min(n, static_cast<size_t>(kMasterGlideFrames - masterDone_));
    }
    float* piece = interleaved.data() + kChannels * done;
    const auto offset = static_cast<long long>(n);
    const float master0 = MasterLocked(0), master1 = MasterLocked(offset);
    for (const auto& voice : voices_) {
      const std::string& group = voice->groupLocked();
      // A voice that carries the master volume gets the group gain alone, or the master would be
      // applied twice.
      const bool own = voice->carriesMasterLocked();
      voice->MixLocked(piece, n, GainLocked(group, 0) * (own ? 1 : master0),
                       GainLocked(group, offset) * (own ? 1 : master1), wait);
    }
    for (const auto& stream : streams_) {
      const std::string& group = stream->group();
      stream->Mix(piece, n, GainLocked(group, 0) * master0, GainLocked(group, offset) * master1);
    }
    masterDone_ = std::min(masterDone_ + offset, kMasterGlideFrames);
    if (glideFrames_ > 0) {
      glideDone_ += offset;
      if (glideDone_ >= glideFrames_) {
        glideFrames_ = 0;
        glide_.clear();
      }
    }
    done += n;
  }
  LimitLocked(interleaved.first(frames * kChannels));
  framesRendered_ += frames;
}

void Mixer::LimitLocked(std::span<float> interleaved) {
  for (size_t i = 0; i + 1 < interleaved.size(); i += 2) {
    float& l = interleaved[i];
    float& r = interleaved[i + 1];
    // A NaN from a broken clip must not reach the device or stick in the limiter's state.
    if (!std::isfinite(l)) l = 0;
    if (!std::isfinite(r)) r = 0;
    // Both channels share one gain, set by the louder, so limiting does not shift the stereo
    // balance.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    limiterGain_ += (1.0f - limiterGain_) * kRelease;
    // The recovery step comes first, so this check has the last word: a peak of 2 at gain 1 sets
    // the gain to 0.5 and leaves at 1. After that, 4800 quiet frames bring the gain back to about
    // 0.82.
    if (peak * limiterGain_ > 1.0f) limiterGain_ = 1.0f / peak;
    l = std::clamp(l * limiterGain_, -1.0f, 1.0f);
    r = std::clamp(r * limiterGain_, -1.0f, 1.0f);
  }
}

uint64_t Mixer::FramesRendered() const {
  std::lock_guard guard(*lock_);
  return framesRendered_;
}

}  // namespace audio
