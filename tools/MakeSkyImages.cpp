// Writes the pictures of the sea and the scenery bands of the skies:
//  - waves.png: one period of the wave strip, 48 x 12, a light crest over a
//    translucent trough (the wave layer repeats it sideways);
//  - water_band.png: the band along the top of the water surface, 64 x 40,
//    a gradient from a bright rim to the colour of the water body below;
//  - bands.png: a sheet of scenery bands in cells of 256 x 144 (two columns,
//    two rows): far hills, near hills, a mountain ridge and a cloud bank,
//    each opaque only below its outline so that the sky shows above it.
//
//   MakeSkyImages [out-folder]     (default data/core/sky)
//
// Built by the CMake target make_sky_images (not part of the default build); run it from the
// repository root: cmake --build --preset debug --target make_sky_images && build/debug/make_sky_images

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

int32_t argb(int a, int r, int g, int b) {
  return static_cast<int32_t>((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
}

rt::Ref<BitmapData> waves() {
  const int w = 48, h = 12;
  auto bmp = rt::make<BitmapData>(w, h, true, 0);
  for (int x = 0; x < w; ++x) {
    // A triangle crest, highest mid-period, as the wave height the game computes.
    const double crest = 2 + 6 * std::fabs(x - w / 2.0) / (w / 2.0);
    for (int y = 0; y < h; ++y) {
      if (y < crest) continue;
      const bool rim = y < crest + 1.5;
      bmp->setPixel32(x, y, rim ? argb(255, 200, 232, 255) : argb(200, 40, 110, 190));
    }
  }
  return bmp;
}

rt::Ref<BitmapData> waterBand() {
  const int w = 64, h = 40;
  auto bmp = rt::make<BitmapData>(w, h, true, 0);
  for (int y = 0; y < h; ++y) {
    const double t = y / double(h - 1);
    for (int x = 0; x < w; ++x) {
      const double ripple = 0.06 * std::sin((x + y * 0.5) * 6.283185307179586 / 32);
      const double k = std::clamp(t + ripple, 0.0, 1.0);
      bmp->setPixel32(x, y, argb(255, int(120 - 96 * k), int(180 - 100 * k), int(230 - 60 * k)));
    }
  }
  return bmp;
}

// The outline height (pixels from the cell's top) of band b at column x.
double outline(int b, int x) {
  const double u = x * 6.283185307179586 / 256;
  switch (b) {
    case 0: return 96 + 10 * std::sin(u) + 5 * std::sin(3 * u + 1);
    case 1: return 108 + 14 * std::sin(2 * u + 2) + 4 * std::sin(5 * u);
    case 2: return 60 + 30 * std::fabs(std::sin(1.5 * u)) + 6 * std::sin(7 * u);
    default: return 40 + 8 * std::sin(4 * u) + 4 * std::sin(9 * u + 0.5);
  }
}

rt::Ref<BitmapData> bands() {
  const int cw = 256, ch = 144;
  auto bmp = rt::make<BitmapData>(cw * 2, ch * 2, true, 0);
  const int colours[4][3] = {{70, 90, 120}, {40, 70, 60}, {90, 80, 100}, {230, 235, 245}};
  for (int b = 0; b < 4; ++b) {
    const int ox = (b % 2) * cw, oy = (b / 2) * ch;
    for (int x = 0; x < cw; ++x) {
      const double top = outline(b, x);
      for (int y = 0; y < ch; ++y) {
        if (y < top) continue;
        // The cloud bank thins out below its outline; the hills stay solid.
        const int a = b == 3 ? std::max(0, 220 - int((y - top) * 6)) : 255;
        const double shade = b == 3 ? 1 : 1 - 0.25 * (y - top) / ch;
        bmp->setPixel32(ox + x, oy + y,
                        argb(a, int(colours[b][0] * shade), int(colours[b][1] * shade), int(colours[b][2] * shade)));
      }
    }
  }
  return bmp;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "data/core/sky";
  int rc = writePngFile(waves(), (dir + "/waves.png").c_str());
  rc |= writePngFile(waterBand(), (dir + "/water_band.png").c_str());
  rc |= writePngFile(bands(), (dir + "/bands.png").c_str());
  return rc;
}
