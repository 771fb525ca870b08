#pragma once
// Encodes generated audio as Ogg Vorbis for the sound tools (MakeSounds,
// MakeMusic): `frames` sample frames of `channels` channels at `rate` Hz,
// each sample asked of `sample(frame, channel)` (-1 to 1), at the encoder's
// variable-bitrate `quality`, on the given stream serial number and with the
// tool's name as the "ENCODER" comment. Fixed inputs give the same bytes on
// every run. A setting the encoder refuses ends the tool with a message.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

inline std::vector<uint8_t> encodeVorbis(const char* tool, int channels, int rate, float quality, int64_t frames,
                                         int serial, const std::function<float(int64_t, int)>& sample) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    std::fprintf(stderr, "%s: the encoder refuses %d channels at %d Hz\n", tool, channels, rate);
    std::exit(1);
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", (std::string("cragmere ") + tool).c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  std::vector<uint8_t> out;
  auto writePage = [&out](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };

  // The three header packets go on pages of their own, ahead of the audio.
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) writePage(og);

  constexpr int64_t kBlock = 1024;
  int64_t done = 0;
  bool eos = false;
  while (!eos) {
    const int n = static_cast<int>(std::min(kBlock, frames - done));
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = sample(done + i, c);
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);  // the end of the stream
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          writePage(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Writes `seconds` of one channel at `rate` Hz, encoded at quality 0.2, to `path`; a file that cannot be written
// ends the tool with a message naming it.
inline void writeMonoOgg(const char* tool, const std::string& path, int rate, double seconds, int serial,
                         const std::function<float(int64_t, int)>& sample) {
  const std::vector<uint8_t> bytes =
      encodeVorbis(tool, 1, rate, 0.2f, static_cast<int64_t>(std::llround(seconds * rate)), serial, sample);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
    std::exit(1);
  }
}

// A repeatable noise in [-1, 1] indexed by the sample; `salt` picks one of many such sequences.
inline double hashNoise(int64_t i, uint32_t salt) {
  uint32_t x = static_cast<uint32_t>(i) * 2654435761u + salt;
  x ^= x >> 13;
  x *= 1274126177u;
  x ^= x >> 16;
  return (x & 0xFFFF) / 32767.5 - 1.0;
}
