// The desktop's microphone: SDL2's audio capture on the default recording device, converted by
// SDL to kRate mono floats. The capture callback runs on SDL's audio thread and only writes a
// lock-free ring; the main thread drains it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/speech/microphone.h"
#include "platform/speech/sample_ring.h"

namespace speech {

class SdlMicrophone final : public Microphone {
 public:
  SdlMicrophone();
  ~SdlMicrophone() override;

  bool Start(std::string& error) override;
  void Stop() override;
  void Read(std::vector<float>& out) override;
  std::string Failure() const override;

  // The open device's driver and buffer ("pulseaudio, 512-frame buffer"), "" when closed.
  const std::string& description() const { return description_; }

 private:
  static void Callback(void* self, unsigned char* stream, int bytes);

  uint32_t device_ = 0;
  // Four seconds: the main thread may stall that long (a scene load) without losing sound.
  SampleRing ring_;
  std::string description_;
};

}  // namespace speech
