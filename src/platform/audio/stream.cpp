#include "platform/audio/stream.h"

#include <vorbis/vorbisfile.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/audio/format.h"
#include "platform/codecs/resample_library.h"

namespace audio {
namespace {

constexpr int kBlockFrames = 1024;  // file frames decoded at a time

std::string VorbisReason(int code) {
  switch (code) {
    case OV_EREAD:
      return "cannot read";
    case OV_ENOTVORBIS:
      return "not an Ogg Vorbis file";
    case OV_EVERSION:
      return "unsupported Vorbis version";
    case OV_EBADHEADER:
      return "bad Vorbis header";
    case OV_HOLE:
      return "damaged data";
    case OV_EBADLINK:
      return "damaged stream link";
    case OV_EINVAL:
      return "unreadable stream";
    default:
      return "decoder error " + std::to_string(code);
  }
}

std::string TimeAt(size_t frame) {
  const double seconds = static_cast<double>(frame) / kSampleRate;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%04.1f", static_cast<int>(seconds / 60),
                std::fmod(seconds, 60.0));
  return text;
}

}  // namespace

struct StreamReader::Decoder {
  OggVorbis_File file{};
  bool open = false;
  SwrContext* convert = nullptr;
  int rate = 0;
  int channels = 0;
  // Loaded with the first track that plays, not before the first frame.
  std::string why;
  const codecs::ResampleLibrary* swr = codecs::ResampleLibrary::Load(&why);

  ~Decoder() {
    if (swr) swr->swr_free(&convert);
    if (open) ov_clear(&file);
  }
  // Float planar at the file's rate to float interleaved stereo at 48 kHz; also resets what
  // the converter holds back, as a seek needs.
  bool StartConverter() {
    if (!swr) return false;
    swr->swr_free(&convert);
    // Mono goes in as two equal channels: heard at full level on both sides, as WAV clips are,
    // not mixed down to the centre.
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    int rc = swr->swr_alloc_set_opts2(&convert, &stereo, AV_SAMPLE_FMT_FLT, kSampleRate, &stereo,
                                      AV_SAMPLE_FMT_FLTP, rate, 0, nullptr);
    return rc >= 0 && swr->swr_init(convert) >= 0;
  }
};

std::shared_ptr<const Stream> Stream::Open(const std::filesystem::path& path, std::string& error) {
  const std::string where = path.string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = where + (std::filesystem::exists(path, ec) ? ": not a regular file" : ": no such file");
    return nullptr;
  }
  OggVorbis_File file{};
  if (int rc = ov_fopen(where.c_str(), &file); rc != 0) {
    error = where + ": " + VorbisReason(rc);
    return nullptr;  // ov_fopen clears what it opened on failure
  }
  auto fail = [&](const std::string& reason) {
    ov_clear(&file);
    error = where + ": " + reason;
    return nullptr;
  };
  const vorbis_info* info = ov_info(&file, -1);
  if (!info) return fail("no stream information");
  if (info->channels < 1 || info->channels > 2) {
    return fail(std::to_string(info->channels) + " channels, expected mono or stereo");
  }
  if (info->rate < 1000 || info->rate > 384000) {
    return fail("sample rate " + std::to_string(info->rate) + " out of 1000..384000");
  }
  const ogg_int64_t total = ov_pcm_total(&file, -1);
  if (total <= 0) return fail("holds no audio");
  // The first block must decode: a file whose headers are fine but whose audio is not fails
  // here, at load, rather than in the middle of a child's song.
  float** pcm = nullptr;
  int section = 0;
  const long got = ov_read_float(&file, &pcm, kBlockFrames, &section);
  if (got < 0) return fail(VorbisReason(static_cast<int>(got)) + " at the start");
  if (got == 0) return fail("holds no audio");

  auto stream = std::shared_ptr<Stream>(new Stream());
  stream->path_ = path;
  stream->rate_ = static_cast<int>(info->rate);
  stream->channels_ = info->channels;
  stream->fileFrames_ = total;
  if (vorbis_comment* tags = ov_comment(&file, -1)) {
    if (const char* title = vorbis_comment_query(tags, "TITLE", 0)) stream->title_ = title;
  }
  stream->frames_ = static_cast<size_t>(
      std::llround(static_cast<double>(total) * kSampleRate / static_cast<double>(info->rate)));
  ov_clear(&file);
  return stream;
}

StreamReader::StreamReader(std::shared_ptr<const Stream> stream)
    : stream_(std::move(stream)), decoder_(std::make_unique<Decoder>()) {
  decoder_->rate = stream_->rate_;
  decoder_->channels = stream_->channels_;
  const std::string where = stream_->path_.string();
  if (int rc = ov_fopen(where.c_str(), &decoder_->file); rc != 0) {
    failed_ = ended_ = true;
    error_ = where + ": " + VorbisReason(rc);
    return;
  }
  decoder_->open = true;
  limit_ = stream_->frames_;
  if (!decoder_->StartConverter()) {
    failed_ = ended_ = true;
    error_ = where + ": cannot convert its samples" +
             (decoder_->swr ? std::string() : " (" + decoder_->why + ")");
  }
  pending_.reserve(2 * (kBlockFrames * static_cast<size_t>(kSampleRate) / 1000 + 64));
}

StreamReader::~StreamReader() = default;

bool StreamReader::Refill() {
  pending_.clear();
  pendingAt_ = 0;
  if (ended_ || !decoder_->convert) return false;
  float** pcm = nullptr;
  int section = 0;
  const long got = ov_read_float(&decoder_->file, &pcm, kBlockFrames, &section);
  if (got < 0) return Damaged(VorbisReason(static_cast<int>(got)));
  const vorbis_info* info = ov_info(&decoder_->file, section);
  if (got > 0 && (!info || info->channels != decoder_->channels ||
                  static_cast<int>(info->rate) != decoder_->rate)) {
    return Damaged("the format changes");
  }
  // At the end of the file the converter gives back what it holds (input null).
  const int room = decoder_->swr->swr_get_out_samples(decoder_->convert, static_cast<int>(got));
  if (room < 0) return false;
  pending_.resize(2 * static_cast<size_t>(room));
  uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data());
  const uint8_t* planes[2] = {};
  if (got > 0) {
    planes[0] = reinterpret_cast<const uint8_t*>(pcm[0]);
    planes[1] = reinterpret_cast<const uint8_t*>(pcm[decoder_->channels > 1 ? 1 : 0]);
  }
  const int made = decoder_->swr->swr_convert(decoder_->convert, &out, room,
                                              got > 0 ? planes : nullptr, static_cast<int>(got));
  pending_.resize(2 * static_cast<size_t>(std::max(made, 0)));
  if (got == 0) ended_ = true;
  return !pending_.empty() || !ended_;
}

bool StreamReader::Damaged(const std::string& what) {
  ended_ = true;
  if (!failed_) {  // met again after a seek back: said once already
    failed_ = true;
    limit_ = std::min(limit_, position_);
    error_ =
        stream_->path_.string() + ": " + what + " at " + TimeAt(limit_) + "; the track ends there";
  }
  return false;
}

size_t StreamReader::Read(float* out, size_t frames) {
  const size_t start = position_;
  while (position_ < limit_ && position_ - start < frames) {
    if (pendingAt_ >= pending_.size() && !Refill()) break;
    const size_t n = std::min(
        {frames - (position_ - start), limit_ - position_, (pending_.size() - pendingAt_) / 2});
    std::memcpy(out + 2 * (position_ - start), pending_.data() + pendingAt_, n * 2 * sizeof(float));
    pendingAt_ += 2 * n;
    position_ += n;
  }
  // A healthy file that the converter rounds a few frames short still lasts its full length.
  if (!failed_ && position_ < limit_ && position_ - start < frames) {
    const size_t n = std::min(frames - (position_ - start), limit_ - position_);
    std::fill_n(out + 2 * (position_ - start), 2 * n, 0.0f);
    position_ += n;
  }
  return position_ - start;
}

void StreamReader::Seek(size_t frame) {
  if (!decoder_->open) return;
  frame = std::min(frame, stream_->frames_);
  frame = std::min(frame, limit_);
  const auto fileFrame =
      static_cast<ogg_int64_t>(static_cast<double>(frame) * decoder_->rate / kSampleRate);
  pending_.clear();
  pendingAt_ = 0;
  position_ = frame;
  ended_ = false;
  if (int rc = ov_pcm_seek(&decoder_->file, std::min<ogg_int64_t>(fileFrame, stream_->fileFrames_));
      rc != 0) {
    Damaged(VorbisReason(rc));
    return;
  }
  decoder_->StartConverter();
}

std::string StreamReader::TakeError() {
  return std::exchange(error_, std::string());
}

}  // namespace audio
