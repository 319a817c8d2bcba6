// The headless microphone: plays a sound (a WAV file from a scenario's `mic` command) into the
// room at the pace of the frames' real time, then silence. While capturing it hands the
// frame's share of samples to the reader; while not, the sound goes on unheard, as in a room.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/ticker.h"
#include "platform/speech/microphone.h"

namespace speech {

class SimulatedMicrophone final : public Microphone, public engine::Ticker {
 public:
  // From now on the room sounds `samples` (kRate mono), then silence.
  void Play(std::vector<float> samples);
  // Reads a WAV file of any layout LoadClip takes and converts it to kRate mono. Empty and a
  // one-line "PATH: reason" when the file cannot be used.
  static std::vector<float> LoadFile(const std::filesystem::path& path, std::string& error);
  // Makes Failure() report a lost device from now on (until the next Start).
  void Fail(std::string reason) { failure_ = std::move(reason); }

  bool Start(std::string& error) override;
  void Stop() override;
  void Read(std::vector<float>& out) override;
  std::string Failure() const override { return capturing_ ? failure_ : ""; }

  bool capturing() const { return capturing_; }
  // The main thread's frame: the room's next share of samples.
  void Tick(const engine::Time& time) override;
  // Captured sound is counted from the frames' time, whenever they come.
  double NextTickIn(const engine::Time&) const override {
    return capturing_ ? 0 : engine::kNothingDue;
  }

 private:
  std::vector<float> sound_;
  size_t position_ = 0;
  double carry_ = 0;  // fraction of a sample the last frame did not make whole
  std::vector<float> captured_;
  bool capturing_ = false;
  std::string failure_;
};

}  // namespace speech
