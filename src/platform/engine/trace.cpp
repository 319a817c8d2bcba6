/*
 * Stamps each line with the frame and time last set, stores it if asked and passes it to the
 * sinks, all under one lock.
 */
#include "platform/engine/trace.h"

#include <algorithm>
#include <cstdio>

namespace engine {

std::string TraceLine::Format() const {
  char head[64];
  std::snprintf(head, sizeof head, "%llu %.3f ", static_cast<unsigned long long>(frame), time);
  std::string out = head;
  out += kind;
  // An empty detail leaves no trailing space: frame 12 at 0.2 s with kind "scene" gives "12 0.200
  // scene".
  if (!detail.empty()) {
    out += ' ';
    out += detail;
  }
  return out;
}

void Trace::Write(std::string_view kind, std::string_view detail) {
  std::lock_guard lock(mutex_);
  TraceLine line;
  line.kind = kind;
  line.detail = detail;
  line.frame = frame_;
  line.time = realTime_;
  if (keep_) lines_.push_back(line);
  for (auto& [id, sink] : sinks_) sink(line);
}

int Trace::AddSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sinks_.emplace_back(nextId_, std::move(sink));
  // Ids count up from 1 and are not reused, so removing an old id twice does nothing.
  return nextId_++;
}

void Trace::RemoveSink(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Trace::SetTime(uint64_t frame, double realTime) {
  std::lock_guard lock(mutex_);
  frame_ = frame;
  realTime_ = realTime;
}

void Trace::KeepLines(bool keep) {
  std::lock_guard lock(mutex_);
  // Turning this off leaves the lines already stored.
  keep_ = keep;
}

std::vector<TraceLine> Trace::Lines() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, which the caller can read without the lock.
  return lines_;
}

}  // namespace engine
