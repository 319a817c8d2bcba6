// Plays the mix on the machine's default sound output through SDL (float stereo, 48 kHz): the
// device thread pulls from the mixer in SDL's callback, at the sound card's pace.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/output_device.h"

namespace audio {

class Mixer;

class SdlOutputDevice final : public OutputDevice {
  struct Key {};  // made only by Open

 public:
  // Opens and starts the default output. On a machine without a usable sound output it
  // returns null and a one-line `error`, so the caller can fall back to the null device.
  // `mixer` must outlive the device.
  static std::unique_ptr<SdlOutputDevice> Open(Mixer& mixer, std::string& error);
  ~SdlOutputDevice() override;
  SdlOutputDevice(Key, Mixer& mixer) : mixer_(mixer) {}
  SdlOutputDevice(const SdlOutputDevice&) = delete;
  SdlOutputDevice& operator=(const SdlOutputDevice&) = delete;

  std::string_view name() const override { return "sdl"; }
  void Advance(double) override {}
  // The SDL driver and the buffer size it granted, for the log.
  const std::string& description() const { return description_; }

 private:
  static void Callback(void* self, unsigned char* stream, int bytes);

  Mixer& mixer_;
  unsigned device_ = 0;
  std::string description_;
};

}  // namespace audio
