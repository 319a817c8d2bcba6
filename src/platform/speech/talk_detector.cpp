/*
 * Regroups samples of any chunk size into whole frames and runs each through a machine with two
 * states, waiting and talking. While waiting, frames go round the pre-roll ring; a long enough
 * voiced run copies the ring into the recording and switches state. While talking, frames are
 * appended directly until silence or the cap sends the recording out in an End event and ClearTalk
 * returns to waiting. Nothing here locks, so feeding and resetting belong on one thread.
 */
#include "platform/speech/talk_detector.h"

#include <algorithm>

#include "platform/speech/speech_format.h"

namespace speech {

TalkDetector::TalkDetector(DetectorFactory factory, TalkSettings settings)
    : factory_(std::move(factory)), settings_(settings) {
  settings_.beginFrames = std::max(1, settings_.beginFrames);
  settings_.endFrames = std::max(1, settings_.endFrames);
  // The order of these clamps matters: the pre-roll grows to hold the whole beginning run, then
  // the cap to exceed the pre-roll. Settings of begin 5, pre-roll 2 and cap 4 become 5, 5 and 6.
  settings_.preRollFrames = std::max(settings_.beginFrames, settings_.preRollFrames);
  settings_.maxFrames = std::max(settings_.preRollFrames + 1, settings_.maxFrames);
  preRoll_.assign(static_cast<size_t>(settings_.preRollFrames) * kFrameSamples, 0.0f);
  partial_.reserve(kFrameSamples);
  Restart();
}

void TalkDetector::Restart() {
  detector_ = factory_ ? factory_() : nullptr;
  frames_ = 0;
  Resume();
}

void TalkDetector::Resume() {
  partial_.clear();
  ClearTalk();
}

void TalkDetector::ClearTalk() {
  preRollNext_ = 0;
  preRollCount_ = 0;
  // The recording's buffer went out with the last end; a talk cut short frees its own.
  recording_ = {};
  run_ = 0;
  talking_ = false;
}

std::vector<TalkEvent> TalkDetector::Feed(std::span<const float> samples) {
  std::vector<TalkEvent> events;
  while (!samples.empty()) {
    // Whole frames skip the copy only while no partial frame waits; otherwise later samples would
    // overtake the earlier ones.
    if (partial_.empty() && samples.size() >= kFrameSamples) {
      Frame(samples.first(kFrameSamples), events);
      samples = samples.subspan(kFrameSamples);
      continue;
    }
    const size_t take = std::min(kFrameSamples - partial_.size(), samples.size());
    partial_.insert(partial_.end(), samples.begin(), samples.begin() + static_cast<long>(take));
    samples = samples.subspan(take);
    if (partial_.size() == kFrameSamples) {
      Frame(partial_, events);
      partial_.clear();
    }
  }
  return events;
}

void TalkDetector::Frame(std::span<const float> frame, std::vector<TalkEvent>& events) {
  const uint64_t index = frames_++;
  // The detector hears every frame, warm-up included, so that it learns the room from them.
  const float voice = detector_ ? detector_->Voice(frame) : 0.0f;
  const float above = talking_ ? settings_.voiceAbove : settings_.beginAbove;
  // With a warm-up of 50, frames 0 to 49 cannot count as voiced, whatever the detector answers.
  const bool voiced =
      detector_ && voice >= above && index >= static_cast<uint64_t>(settings_.warmUpFrames);

  if (!talking_) {
    std::copy(frame.begin(), frame.end(),
              preRoll_.begin() + static_cast<long>(preRollNext_ * kFrameSamples));
    preRollNext_ = (preRollNext_ + 1) % static_cast<size_t>(settings_.preRollFrames);
    preRollCount_ = std::min(preRollCount_ + 1, static_cast<size_t>(settings_.preRollFrames));
    run_ = voiced ? run_ + 1 : 0;
    if (run_ < settings_.beginFrames) return;
    // Begin: the recording opens with the pre-roll, oldest frame first.
    recording_.reserve(static_cast<size_t>(settings_.maxFrames) * kFrameSamples);
    const size_t slots = static_cast<size_t>(settings_.preRollFrames);
    // Adding the slot count first keeps the unsigned subtraction from wrapping. With 30 slots, a
    // full ring whose next slot is 5 starts at 5; one holding only 4 frames starts at 0.
    const size_t oldest = (preRollNext_ + slots - preRollCount_) % slots;
    for (size_t i = 0; i < preRollCount_; ++i) {
      auto first = preRoll_.begin() + static_cast<long>(((oldest + i) % slots) * kFrameSamples);
      recording_.insert(recording_.end(), first, first + static_cast<long>(kFrameSamples));
    }
    // The ring already includes the current frame: a begin at frame 99 with 30 frames kept starts
    // at frame 70.
    recordingStart_ = index + 1 - preRollCount_;
    lastVoicedEnd_ = recording_.size();
    talking_ = true;
    run_ = 0;
    events.push_back(TalkEvent{TalkEvent::Kind::Begin, index, recordingStart_, {}});
    return;
  }

  recording_.insert(recording_.end(), frame.begin(), frame.end());
  if (voiced) {
    run_ = 0;
    lastVoicedEnd_ = recording_.size();
  } else {
    ++run_;
  }
  const bool silent = run_ >= settings_.endFrames;
  const bool full = recording_.size() >= static_cast<size_t>(settings_.maxFrames) * kFrameSamples;
  if (!silent && !full) return;
  if (silent) {
    const size_t tail = static_cast<size_t>(settings_.tailFrames) * kFrameSamples;
    // A silence of 70 frames with a tail of 20 drops the last 50. The minimum keeps a tail longer
    // than the silence from padding the recording with zeros.
    recording_.resize(std::min(recording_.size(), lastVoicedEnd_ + tail));
  }
  events.push_back(TalkEvent{TalkEvent::Kind::End, index, recordingStart_, std::move(recording_)});
  ClearTalk();
}

}  // namespace speech
