#include "platform/speech/sdl_microphone.h"

#include <SDL.h>

#include <span>

#include "platform/speech/speech_format.h"

namespace speech {

SdlMicrophone::SdlMicrophone() : ring_(4 * kRate) {}

SdlMicrophone::~SdlMicrophone() {
  Stop();
}

bool SdlMicrophone::Start(std::string& error) {
  if (device_ != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("microphone: SDL audio unavailable (") + SDL_GetError() + ")";
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // 32 ms
  want.callback = &SdlMicrophone::Callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  // No allowed changes: SDL converts whatever the device records to the detection chain's format.
  device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &got, 0);
  if (device_ == 0) {
    error = std::string("microphone: no recording device (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  description_ =
      std::string(driver ? driver : "?") + ", " + std::to_string(got.samples) + "-frame buffer";
  // What was captured before this start belongs to no one.
  std::vector<float> stale;
  ring_.ReadAll(stale);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlMicrophone::Stop() {
  if (device_ == 0) return;
  // Waits for a running callback, so the ring is never written after this returns.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  description_.clear();
}

void SdlMicrophone::Read(std::vector<float>& out) {
  ring_.ReadAll(out);
}

std::string SdlMicrophone::Failure() const {
  // SDL marks a device that went away (unplugged, its server gone) as stopped.
  if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
    return "microphone: the recording device stopped";
  }
  return "";
}

void SdlMicrophone::Callback(void* self, unsigned char* stream, int bytes) {
  auto* mic = static_cast<SdlMicrophone*>(self);
  mic->ring_.Write(std::span<const float>(reinterpret_cast<const float*>(stream),
                                          static_cast<size_t>(bytes) / sizeof(float)));
}

}  // namespace speech
