// Writes the iris image of the ellipse fade: opaque black with an ellipse
// hole (fully transparent inside, a one-pixel soft edge) inscribed in the
// image a few pixels from its border, so that every edge pixel is black
// (the fade draws the image without repeat, and the edge pixels continue
// beyond it). The default size is the game's logical picture, 256 x 144; at
// the fade's open scale of 1.5 the hole then uncovers the whole picture.
//
//   MakeEllipse [out.png [width height]]     (default data/ui/ellipse.png)
//
// Built by the CMake target make_ellipse (not part of the default build); run it from
// the repository root: cmake --build --preset debug --target make_ellipse && build/debug/make_ellipse

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/ui/ellipse.png";
  int w = argc > 3 ? std::atoi(argv[2]) : 256;
  int h = argc > 3 ? std::atoi(argv[3]) : 144;
  if (w < 16 || h < 16) {
    std::fprintf(stderr, "size too small\n");
    return 2;
  }
  const double margin = 4;
  const double rx = w / 2.0 - margin, ry = h / 2.0 - margin;
  const double cx = w / 2.0, cy = h / 2.0;
  auto bmp = rt::make<platform::display::BitmapData>(w, h, true, 0xFF000000);
  // Supersampled coverage of the hole per pixel (4 x 4 samples).
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          double px = x + (sx + 0.5) / 4 - cx, py = y + (sy + 0.5) / 4 - cy;
          if ((px * px) / (rx * rx) + (py * py) / (ry * ry) <= 1) ++inside;
        }
      }
      int alpha = 255 - static_cast<int>(std::lround(255.0 * inside / 16));
      bmp->setPixel32(x, y, static_cast<int32_t>(static_cast<uint32_t>(alpha) << 24));
    }
  }
  return writePngFile(bmp, out);
}
