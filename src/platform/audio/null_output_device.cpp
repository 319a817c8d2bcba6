/*
 * Renders the mixer on request instead of at a sound card's pace, and passes each piece on to the
 * kept samples and the WAV recording when those are on.
 */
#include "platform/audio/null_output_device.h"

#include <algorithm>

#include "platform/audio/format.h"
#include "platform/audio/mixer.h"

namespace audio {

void NullOutputDevice::Advance(double seconds) {
  RenderFrames(static_cast<size_t>(share_.Take(seconds)));
}

void NullOutputDevice::RenderFrames(size_t frames) {
  // A long frame (a stall, a big step) renders in pieces, so memory stays bounded.
  constexpr size_t kPiece = kSampleRate / 4;
  // 30000 frames become pieces of 12000, 12000 and 6000.
  for (size_t done = 0; done < frames; done += kPiece) {
    RenderPiece(std::min(kPiece, frames - done));
  }
}

void NullOutputDevice::RenderPiece(size_t frames) {
  buffer_.resize(frames * kChannels);
  mixer_.Render(buffer_, streams_);
  framesRendered_ += frames;
  if (keep_) kept_.insert(kept_.end(), buffer_.begin(), buffer_.end());
  if (writer_) {
    std::string error;
    if (!writer_->Append(buffer_, error)) {
      lastError_ = error;
      // A failed write ends the recording but not the rendering; lastError_ keeps the reason.
      writer_.reset();
    }
  }
}

bool NullOutputDevice::RecordTo(const std::filesystem::path& path, WavEncoding encoding,
                                std::string& error) {
  std::string ignored;
  // Closes any earlier recording before creating the new file; `error` reports only on the new
  // one.
  FinishRecording(ignored);
  writer_ = WavWriter::Create(path, encoding, error);
  return writer_ != nullptr;
}

bool NullOutputDevice::FinishRecording(std::string& error) {
  if (!writer_) return true;
  const bool ok = writer_->Close(error);
  // Dropped even when closing failed, so a second call finds nothing to do and returns true.
  writer_.reset();
  return ok;
}

}  // namespace audio
