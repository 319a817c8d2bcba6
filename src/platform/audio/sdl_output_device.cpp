#include "platform/audio/sdl_output_device.h"

#include <SDL.h>

#include <span>

#include "platform/audio/format.h"
#include "platform/audio/mixer.h"

namespace audio {

std::unique_ptr<SdlOutputDevice> SdlOutputDevice::Open(Mixer& mixer, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("audio output: SDL audio unavailable (") + SDL_GetError() + ")";
    return nullptr;
  }
  auto device = std::make_unique<SdlOutputDevice>(Key{}, mixer);
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;  // ~21 ms: short enough for taps to feel immediate
  want.callback = &SdlOutputDevice::Callback;
  want.userdata = device.get();
  SDL_AudioSpec got{};
  // No allowed changes: SDL converts to whatever the card wants, the mixer stays in one format.
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device->device_ == 0) {
    error = std::string("audio output: cannot open the default device (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  device->description_ =
      std::string(driver ? driver : "?") + ", " + std::to_string(got.samples) + "-frame buffer";
  SDL_PauseAudioDevice(device->device_, 0);
  return device;
}

SdlOutputDevice::~SdlOutputDevice() {
  if (device_ != 0) {
    // Waits for a running callback, so the mixer is never used after this returns.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlOutputDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* device = static_cast<SdlOutputDevice*>(self);
  std::span<float> out(reinterpret_cast<float*>(stream),
                       static_cast<size_t>(bytes) / sizeof(float));
  // The sound card's thread only copies: a track not decoded in time is a gap, not a stall.
  device->mixer_.Render(out, Mixer::Streams::kNeverWait);
}

}  // namespace audio
