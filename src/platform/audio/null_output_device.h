// The output for headless runs and tests: no sound card; the mix advances with the frames.
// Each frame renders exactly its share of samples (the fraction carried); it can be recorded.
//
// What was rendered can be kept in memory (tests) and/or written to a WAV file, which is what
// the app's `--audio-out FILE` does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/frame_share.h"
#include "platform/audio/mixer.h"
#include "platform/audio/output_device.h"
#include "platform/audio/wav_writer.h"

namespace audio {

class NullOutputDevice final : public OutputDevice {
 public:
  // `mixer` must outlive the device.
  explicit NullOutputDevice(Mixer& mixer) : mixer_(mixer) {}

  std::string_view name() const override { return "null"; }
  void Advance(double seconds) override;
  // Renders exactly `frames` sample frames now.
  void RenderFrames(size_t frames);
  // Headless runs wait for a streamed track's decoding, so what they render and trace never
  // depends on the machine (the default); a desktop app playing silently until (or without)
  // a sound card must not let its frames wait for it.
  void SetStreams(Mixer::Streams streams) { streams_ = streams; }

  // Writes everything rendered from now on to `path`. False and a one-line `error` when the
  // file cannot be created. A write that fails later stops the recording and leaves the
  // message in lastError(); the audio goes on.
  bool RecordTo(const std::filesystem::path& path, WavEncoding encoding, std::string& error);
  // Closes the recording (also done by the destructor); false and `error` if the disk refused.
  bool FinishRecording(std::string& error);
  const std::string& lastError() const { return lastError_; }

  // Keeps everything rendered from now on in memory (tests).
  void KeepRendered(bool keep) { keep_ = keep; }
  std::span<const float> rendered() const { return kept_; }
  uint64_t framesRendered() const { return framesRendered_; }

 private:
  void RenderPiece(size_t frames);

  Mixer& mixer_;
  Mixer::Streams streams_ = Mixer::Streams::kWaitFor;
  FrameShare share_;
  std::vector<float> buffer_;
  std::unique_ptr<WavWriter> writer_;
  std::string lastError_;
  bool keep_ = false;
  std::vector<float> kept_;
  uint64_t framesRendered_ = 0;
};

}  // namespace audio
