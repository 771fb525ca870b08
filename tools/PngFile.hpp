#pragma once
// Writes a bitmap as a PNG file for the image tools (MakeEllipse,
// MakeCoreTiles, MakeKeyCaps): the bytes, then one line naming the file and
// its size. Returns the tool's exit code: 0, or 1 when the file cannot be
// written (with a message on standard error).

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/display/BitmapData.hpp"

// A 32-bit ARGB pixel from channels, each kept to 0..255.
inline uint32_t argb(int a, int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

inline int writePngFile(const rt::Ref<platform::display::BitmapData>& bmp, const char* out) {
  rt::Ref<rt::io::Bytes> png = bmp->encodePNG();
  std::ofstream f(out, std::ios::binary);
  f.write(reinterpret_cast<const char*>(png->ptr()), static_cast<std::streamsize>(png->length()));
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", out);
    return 1;
  }
  std::printf("%s: %d x %d\n", out, bmp->get_width(), bmp->get_height());
  return 0;
}
