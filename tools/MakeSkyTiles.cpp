// Writes the tiles the skies place one by one: one row of four 32 x 32 cells
// (128 x 32), drawn from fixed shapes so the file is the same on every run:
//   0 a small cloud, 1 a wide cloud (soft white puffs, shaded underneath),
//   2 the sun (a yellow disc with a paler rim), 3 the moon (a pale crescent)
//
//   MakeSkyTiles [out.png]     (default data/core/tiles/sky_tiles.png)
//
// Built by the CMake target make_sky_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_sky_tiles && build/debug/make_sky_tiles

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

struct Puff {
  double x, y, r;
};

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/sky_tiles.png";
  auto bmp = rt::make<platform::display::BitmapData>(128, 32, true, 0);
  auto put = [&](int cell, int x, int y, uint32_t c) { bmp->setPixel32(cell * 32 + x, y, static_cast<int32_t>(c)); };
  // A cloud is the union of a few discs; its edge fades over a pixel and a
  // half, and it darkens towards its flat underside.
  auto cloud = [&](int cell, std::initializer_list<Puff> puffs, double base) {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        double inside = -1e9;
        for (const Puff& p : puffs) {
          const double d = p.r - std::hypot(x + 0.5 - p.x, y + 0.5 - p.y);
          inside = std::max(inside, d);
        }
        inside = std::min(inside, base - (y + 0.5));
        if (inside <= 0) continue;
        const double a = std::min(1.0, inside / 1.5);
        const int v = static_cast<int>(252 - 40 * std::clamp((y - 10) / 14.0, 0.0, 1.0));
        put(cell, x, y, argb(static_cast<int>(235 * a), v, v, std::min(255, v + 6)));
      }
  };
  cloud(0, {{11, 19, 6}, {18, 15, 7}, {24, 20, 5}}, 25);
  cloud(1, {{5, 21, 4.5}, {11, 17, 6}, {18, 14, 6.5}, {25, 18, 5.5}, {29, 21, 3}}, 25);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double r = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
      // The sun: a solid disc in a soft halo.
      if (r < 8) put(2, x, y, argb(255, 255, 236, 120));
      else if (r < 8.8) put(2, x, y, argb(255, 255, 248, 190));
      else if (r < 13) put(2, x, y, argb(static_cast<int>(90 * (13 - r) / 4.2), 255, 240, 160));
      // The moon: a disc with a second one cut out of its right side.
      const double cut = std::hypot(x + 0.5 - 20, y + 0.5 - 13);
      if (r < 8 && cut > 7) put(3, x, y, argb(255, 228, 230, 214));
    }
  return writePngFile(bmp, out);
}
