#include "platform/audio/stream.h"

#include <unistd.h>
#include <vorbis/vorbisfile.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/audio/format.h"
#include "platform/codecs/resample_library.h"

namespace audio {
namespace {

constexpr int kBlockFrames = 1024;  // file frames decoded at a time
// A title is cut where a label's text is (its longest, 4,096 bytes): longer, laying it out
// would slow every frame that shows it.
constexpr size_t kMaxTitleBytes = 4096;
// Silence that makes up a track's last frames when its decoder ends that little short (the
// converter's rounding, a last block trimmed): more means its claimed end is wrong.
constexpr size_t kMaxShortfall = 4096;

// Takes the file: the decoder closes it. 0 or the decoder's error code.
int OpenVorbis(MediaFile file, OggVorbis_File& vorbis) {
  std::FILE* stream = file.TakeStream();
  if (!stream) return OV_EREAD;
  const int rc = ov_open_callbacks(stream, &vorbis, nullptr, 0, OV_CALLBACKS_DEFAULT);
  if (rc != 0) std::fclose(stream);  // left open on failure
  return rc;
}

// The frames the packets of one logical stream decode to, told by their block sizes without
// decoding them (a packet gives a quarter of its own block and of the one before it).
long long CountFrames(int fd, vorbis_info* info, int serial) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  long long frames = 0;
  long previous = 0;
  off_t at = 0;
  for (;;) {
    constexpr long kPiece = 1 << 16;
    char* buffer = ogg_sync_buffer(&sync, kPiece);
    const ssize_t n = ::pread(fd, buffer, kPiece, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += n;
    ogg_sync_wrote(&sync, n);
    ogg_page page;
    for (int got; (got = ogg_sync_pageout(&sync, &page)) != 0;) {
      if (got < 0 || ogg_page_serialno(&page) != serial) continue;  // skipped: damaged bytes
      ogg_stream_pagein(&stream, &page);
      ogg_packet packet;
      for (int got; (got = ogg_stream_packetout(&stream, &packet)) != 0;) {
        if (got < 0) {  // a hole: the next packet overlaps nothing
          previous = 0;
          continue;
        }
        const long size = vorbis_packet_blocksize(info, &packet);
        if (size <= 0) continue;  // a header
        if (previous > 0) frames += previous / 4 + size / 4;
        previous = size;
      }
    }
  }
  ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return frames;
}

std::string CutTitle(std::string_view title) {
  if (title.size() <= kMaxTitleBytes) return std::string(title);
  size_t end = kMaxTitleBytes;
  while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xc0) == 0x80) --end;
  return std::string(title.substr(0, end));
}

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
  MediaFile file = MediaFile::Open(path, error);
  if (!file) {
    error = path.string() + ": " + error;
    return nullptr;
  }
  return Open(path, std::move(file), error);
}

std::shared_ptr<const Stream> Stream::Open(const std::filesystem::path& path, MediaFile media,
                                           std::string& error) {
  const std::string where = path.string();
  OggVorbis_File file{};
  if (int rc = OpenVorbis(std::move(media), file); rc != 0) {
    error = where + ": " + VorbisReason(rc);
    return nullptr;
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
  ogg_int64_t total = ov_pcm_total(&file, -1);
  if (ov_streams(&file) == 1) {
    // The length is the last page's position, which nothing checks: a file that claims far
    // more (or less) than its packets hold would show an absurd length and never end (or end
    // at once). Ending on its last page trims at most half a long block.
    const long long counted =
        CountFrames(fileno(static_cast<std::FILE*>(file.datasource)),
                    const_cast<vorbis_info*>(info), ov_serialnumber(&file, -1));
    const long long trim = vorbis_info_blocksize(const_cast<vorbis_info*>(info), 1) / 2;
    if (counted > 0 && (total > counted || total < counted - trim)) total = counted;
  }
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
    if (const char* title = vorbis_comment_query(tags, "TITLE", 0)) {
      stream->title_ = CutTitle(title);
    }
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
  std::string why;
  MediaFile file = MediaFile::Open(stream_->path_, why);
  if (!file) {
    failed_ = ended_ = true;
    error_ = where + ": " + why;
    return;
  }
  if (int rc = OpenVorbis(std::move(file), decoder_->file); rc != 0) {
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
  // A healthy file that the converter rounds a few frames short still lasts its full length;
  // one whose decoder ends well before it ends there.
  if (!failed_ && ended_ && limit_ - position_ > kMaxShortfall) limit_ = position_;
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
