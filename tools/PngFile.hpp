#pragma once
// Writes a bitmap as a PNG file for the image tools (MakeEllipse,
// MakeCoreTiles, MakeKeyCaps): the bytes, then one line naming the file and
// its size. Returns the tool's exit code: 0, or 1 when the file cannot be
// written (with a message on standard error).

#include <cstdio>
#include <fstream>

#include "platform/display/BitmapData.hpp"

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
