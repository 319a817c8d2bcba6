// Deterministic video for headless runs and tests: sessions play nothing by themselves; a
// scenario's `video started|paused|finished` raises that moment on every open session.
// A started session shows a still test card so screenshots have a picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/video/video_backend.h"

namespace video {

class SimulatedVideoBackend final : public VideoBackend {
 public:
  enum class Moment { Started, Paused, Finished };

  SimulatedVideoBackend();
  ~SimulatedVideoBackend() override;

  std::unique_ptr<VideoSession> Open(const std::string& url, Quality quality,
                                     SessionEvents events) override;
  // Raises the moment now, on the main thread, on each session open at the call.
  void Report(Moment moment);
  size_t OpenSessions() const;
  // Nothing to ready: the calls are counted.
  void Prepare() override { ++prepares_; }
  int prepares() const { return prepares_; }

 private:
  int prepares_ = 0;
  class Session;
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace video
