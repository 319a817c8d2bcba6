/*
 * Encodes float samples as little-endian PCM or float bytes and appends them behind a RIFF header
 * that is rewritten from the running frame count. Creation writes that header for zero frames
 * first, which reserves its place. Its length depends only on the encoding, so each later rewrite
 * covers the same bytes and leaves the samples alone. Rewriting ends with a seek to the end of the
 * file, where the next append continues.
 */
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/audio/format.h"

namespace audio {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;

void Put16(std::vector<unsigned char>& out, uint16_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xff));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

// Reads errno, so call it straight after the failure, before another library call can change it.
std::string Reason() {
  return std::generic_category().message(errno);
}

// RIFF sizes are 32-bit: a file stops growing there rather than writing a corrupt header.
constexpr uint64_t kMaxDataBytes = 0xFFFFFF00u - 64;

}  // namespace

WavWriter::WavWriter(Key, std::filesystem::path path, WavEncoding encoding, std::FILE* file)
    : path_(std::move(path)), encoding_(encoding), file_(file) {}

// A failure here has nowhere to go; call Close first to learn of it. After that this does nothing.
WavWriter::~WavWriter() {
  std::string ignored;
  Close(ignored);
}

std::unique_ptr<WavWriter> WavWriter::Create(const std::filesystem::path& path,
                                             WavEncoding encoding, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path.string() + ": cannot create (" + Reason() + ")";
    return nullptr;
  }
  // The writer owns the file from here, so the early return below closes it too.
  auto writer = std::make_unique<WavWriter>(Key{}, path, encoding, file);
  if (!writer->WriteHeader() || std::fflush(file) != 0) {
    error = path.string() + ": cannot write (" + Reason() + ")";
    return nullptr;
  }
  return writer;
}

bool WavWriter::WriteHeader() {
  const bool isFloat = encoding_ == WavEncoding::Float32;
  const uint16_t bytesPerSample = isFloat ? 4 : 2;
  const uint32_t blockAlign = bytesPerSample * kChannels;
  const uint32_t dataBytes = static_cast<uint32_t>(frames_ * blockAlign);
  // Float data is not PCM: it takes the extended fmt chunk and a fact chunk.
  const uint32_t fmtBytes = isFloat ? 18 : 16;
  const uint32_t factBytes = isFloat ? 12 : 0;
  std::vector<unsigned char> h;
  PutTag(h, "RIFF");
  // Counts everything after this field: 36 + dataBytes for PCM (44-byte header), 50 + dataBytes
  // for float (58-byte header).
  Put32(h, 4 + (8 + fmtBytes) + factBytes + 8 + dataBytes);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put32(h, fmtBytes);
  Put16(h, isFloat ? kFormatFloat : kFormatPcm);
  Put16(h, kChannels);
  Put32(h, kSampleRate);
  Put32(h, kSampleRate * blockAlign);
  Put16(h, static_cast<uint16_t>(blockAlign));
  Put16(h, static_cast<uint16_t>(8 * bytesPerSample));
  if (isFloat) {
    // Size of the fmt extension: none follows, but the field itself brings the chunk to 18 bytes.
    Put16(h, 0);
    PutTag(h, "fact");
    Put32(h, 4);
    Put32(h, static_cast<uint32_t>(frames_));
  }
  PutTag(h, "data");
  Put32(h, dataBytes);
  return std::fseek(file_.get(), 0, SEEK_SET) == 0 &&
         std::fwrite(h.data(), 1, h.size(), file_.get()) == h.size() &&
         std::fseek(file_.get(), 0, SEEK_END) == 0;
}

bool WavWriter::Append(std::span<const float> interleaved, std::string& error) {
  if (!file_) {
    error = path_.string() + ": already closed";
    return false;
  }
  // Rounds down: samples that do not fill a last frame are dropped.
  const size_t frames = interleaved.size() / kChannels;
  const size_t bytesPerFrame = (encoding_ == WavEncoding::Float32 ? 4 : 2) * kChannels;
  // Tested before anything is written, so a refused block leaves the file as it was, and the
  // 32-bit sizes in the header cannot wrap.
  if ((frames_ + frames) * bytesPerFrame > kMaxDataBytes) {
    error = path_.string() + ": WAV size limit (4 GiB) reached";
    return false;
  }
  std::vector<unsigned char> bytes;
  bytes.reserve(frames * bytesPerFrame);
  for (size_t i = 0; i < frames * kChannels; ++i) {
    // NaN and both infinities become silence, not full scale.
    const float s = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.0f, 1.0f) : 0.0f;
    if (encoding_ == WavEncoding::Float32) {
      uint32_t bits;
      std::memcpy(&bits, &s, sizeof bits);
      Put32(bytes, bits);
    } else {
      // Symmetric scaling: 1 gives 32767, -1 gives -32767, and 0.5 (16383.5) rounds away from zero
      // to 16384.
      const auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
      Put16(bytes, static_cast<uint16_t>(v));
    }
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    error = path_.string() + ": cannot write (" + Reason() + ")";
    return false;
  }
  // Must come before WriteHeader, which takes its sizes from this count.
  frames_ += frames;
  if (!WriteHeader() || std::fflush(file_.get()) != 0) {
    error = path_.string() + ": cannot write (" + Reason() + ")";
    return false;
  }
  return true;
}

bool WavWriter::Close(std::string& error) {
  if (!file_) return true;
  const bool ok = std::fflush(file_.get()) == 0;
  if (!ok) error = path_.string() + ": cannot write (" + Reason() + ")";
  // Released so that fclose's result can be checked, which the deleter would discard; the null
  // left behind marks the writer closed.
  const bool closed = std::fclose(file_.release()) == 0;
  if (ok && !closed) error = path_.string() + ": cannot close (" + Reason() + ")";
  return ok && closed;
}

}  // namespace audio
