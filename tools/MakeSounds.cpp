// Writes the sound files the tests and benchmarks play, into the folder named
// on the command line (the build runs it; nothing here is committed data):
//   tone_mono_22k.ogg    mono 22050 Hz, 0.1 s, a 440 Hz tone
//   tone_stereo_44k.ogg  stereo 44100 Hz, 1 s, 330 Hz left and 495 Hz right
//   noise_mono_44k.ogg   mono 44100 Hz, 0.5 s, a noise burst that dies away
//   long_stereo_44k.ogg  stereo 44100 Hz, 10 s, a slow chord sweep (streaming)
//   damaged.ogg          long_stereo_44k.ogg with pages in the middle overwritten
//   not_ogg.ogg          plain text under an .ogg name
// Everything is generated (fixed seeds, fixed stream serial numbers), so
// each build writes the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "OggEncoder.hpp"

namespace {

using Generator = std::function<float(int64_t frame, int channel)>;

std::vector<uint8_t> encode(int channels, int rate, double seconds, int serial, const Generator& gen) {
  return encodeVorbis("make_sounds", channels, rate, 0.3f, static_cast<int64_t>(std::llround(seconds * rate)), serial,
                      gen);
}

void save(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Offsets of the Ogg pages ("OggS" capture patterns) in an encoded stream.
std::vector<size_t> pageStarts(const std::vector<uint8_t>& bytes) {
  std::vector<size_t> starts;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (std::memcmp(bytes.data() + i, "OggS", 4) == 0) starts.push_back(i);
  }
  return starts;
}

// Overwrites the bodies of three pages around the middle with noise; the
// page headers stay, so a decoder finds the pages, fails their checksums
// and sees a hole.
std::vector<uint8_t> damage(std::vector<uint8_t> bytes) {
  const std::vector<size_t> starts = pageStarts(bytes);
  if (starts.size() < 8) {
    std::fprintf(stderr, "make_sounds: too few pages to damage\n");
    std::exit(1);
  }
  uint32_t seed = 12345;
  const size_t mid = starts.size() / 2;
  for (size_t p = mid - 1; p <= mid + 1; ++p) {
    const size_t begin = starts[p] + 27 + bytes[starts[p] + 26];  // after the header and its lacing table
    const size_t end = p + 1 < starts.size() ? starts[p + 1] : bytes.size();
    for (size_t i = begin; i < end; ++i) {
      seed = seed * 1103515245u + 12345u;
      bytes[i] = static_cast<uint8_t>(seed >> 16);
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  constexpr double pi = std::numbers::pi;

  save(folder, "tone_mono_22k.ogg", encode(1, 22050, 0.1, 1, [](int64_t f, int) {
         const double t = double(f) / 22050;
         return float(0.5 * std::sin(2 * pi * 440 * t));
       }));
  save(folder, "tone_stereo_44k.ogg", encode(2, 44100, 1.0, 2, [](int64_t f, int c) {
         const double t = double(f) / 44100;
         return float(0.4 * std::sin(2 * pi * (c == 0 ? 330 : 495) * t));
       }));
  uint32_t noiseSeed = 777;
  save(folder, "noise_mono_44k.ogg", encode(1, 44100, 0.5, 3, [&noiseSeed](int64_t f, int) {
         noiseSeed = noiseSeed * 1664525u + 1013904223u;
         const double white = double(noiseSeed >> 8) / double(1u << 24) * 2 - 1;
         return float(0.6 * white * std::exp(-double(f) / 44100 * 6));
       }));
  const std::vector<uint8_t> longSound = encode(2, 44100, 10.0, 4, [](int64_t f, int c) {
    const double t = double(f) / 44100;
    const double base = 220 + 110 * std::sin(2 * pi * 0.05 * t);
    const double a = std::sin(2 * pi * base * t) + 0.5 * std::sin(2 * pi * base * (c == 0 ? 1.25 : 1.5) * t);
    return float(0.3 * a);
  });
  save(folder, "long_stereo_44k.ogg", longSound);
  save(folder, "damaged.ogg", damage(longSound));
  const char* text = "This is a plain text file, not an Ogg Vorbis stream.\n";
  save(folder, "not_ogg.ogg", std::vector<uint8_t>(text, text + std::strlen(text)));
  return 0;
}
