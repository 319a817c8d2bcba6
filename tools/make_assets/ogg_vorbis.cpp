// Ogg Vorbis encoding of the music tracks with libvorbisenc: variable bit rate, a fixed stream
// serial number, so the same samples always give the same bytes.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

#include "sound.h"

namespace tinyphone::assets {

// Encodes mono samples and appends the finished stream to bytes; the result is an empty string on
// success and a reason otherwise. Three header packets go out first, then the samples pass in
// chunks through analysis, become packets and are gathered into Ogg pages, which writePage copies
// out. An empty chunk ends the stream, after which everything set up is released in reverse order.
std::string EncodeOggVorbis(const std::vector<float>& samples, int rate, const std::string& title,
                            std::string& bytes) {
  vorbis_info info;
  vorbis_info_init(&info);
  // Quality 0.2 (about 64 kbit/s for mono): synthesised tunes lose nothing a child could hear.
  if (vorbis_encode_init_vbr(&info, 1, rate, 0.2f) != 0) {
    // Nothing has been appended yet, so bytes is unchanged on this path.
    vorbis_info_clear(&info);
    return "the Vorbis encoder refused mono at " + std::to_string(rate) + " Hz";
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
  vorbis_comment_add_tag(&comment, "ARTIST", "Tinyphone");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x7417);

  ogg_page page;
  auto writePage = [&] {
    bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  };
  ogg_packet header, commentHeader, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
  // Decoders need identification, comments and codebooks in exactly this order.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codebooks);
  while (ogg_stream_flush(&stream, &page) != 0) writePage();  // audio starts on a fresh page

  constexpr size_t kChunk = 4096;
  ogg_packet packet;
  for (size_t done = 0;;) {
    // 10000 samples go in as 4096, 4096 and 1808, and the fourth pass finds 0 left. An empty track
    // reaches that last pass at once.
    const size_t n = std::min(kChunk, samples.size() - done);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      std::memcpy(buffer[0], samples.data() + done, n * sizeof(float));
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    }
    bool ended = false;
    // One chunk may complete several blocks or none, because the encoder holds samples back until
    // a whole block is ready.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          writePage();
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    if (n == 0 || ended) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) writePage();

  // The block depends on the analysis state and that state on info, so info goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return {};
}

}  // namespace tinyphone::assets
