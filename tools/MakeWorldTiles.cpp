// Writes the core data's world tilesheet: three rows of eight 16 x 16 tiles
// (128 x 48), drawn from a fixed hash so the file is the same on every run.
//   row 0: 0 empty (clear), 1 black (opaque black), 2-5 ftl (four frames of a
//          jump drive's ring, brighter each frame), 6 light (a soft white disc
//          fading to clear at its rim), 7 glowmoss (green moss with bright tips)
//   row 1: 0-3 lava (four frames of a slowly moving glowing floor), 4-7
//          tile_break (four frames of a tile bursting into grit, each emptier)
//   row 2: 0 glow (a light that fills its cell, full at the middle and
//          fading towards the corners); 1-7 clear
//
//   MakeWorldTiles [out.png]     (default data/core/tiles/world_tiles.png)
//
// Built by the CMake target make_world_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_world_tiles && build/debug/make_world_tiles

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

uint32_t hash(uint32_t x, uint32_t y, uint32_t s) {
  uint32_t h = x * 374761393u + y * 668265263u + s * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/world_tiles.png";
  auto bmp = rt::make<platform::display::BitmapData>(128, 48, true, 0);
  auto put = [&](int cx, int cy, int x, int y, uint32_t c) {
    bmp->setPixel32(cx * 16 + x, cy * 16 + y, static_cast<int32_t>(c));
  };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const double dx = x - 7.5, dy = y - 7.5, r = std::sqrt(dx * dx + dy * dy);
      put(0, 0, x, y, 0u);
      put(1, 0, x, y, argb(255, 0, 0, 0));
      for (int f = 0; f < 4; ++f) {
        // A ring of radius 6 whose glow grows with the frame.
        const double ring = std::fabs(r - 6.0);
        const int a = ring < 1.5 ? 255 : ring < 3 ? 60 * (f + 1) : 0;
        put(2 + f, 0, x, y, a ? argb(a, 120 + 30 * f, 160 + 20 * f, 255) : 0u);
      }
      const int light = r < 8 ? static_cast<int>(255 * (1 - r / 8)) : 0;
      put(6, 0, x, y, light ? argb(light, 255, 255, 255) : 0u);
      const bool tip = y < 4 && hash(x, y, 3) % 3 == 0;
      put(7, 0, x, y, tip ? argb(255, 170, 255, 140) : argb(255, 40, 90 + static_cast<int>(hash(x, y, 4) % 30), 40));
      for (int f = 0; f < 4; ++f) {
        const int wave = static_cast<int>(40 * std::sin((x + 4 * f) * 0.8) + 30 * std::cos((y + 2 * f) * 0.6));
        put(f, 1, x, y, argb(255, 200 + wave / 3, 70 + wave, 20));
        // Grit that thins out: frame f keeps about 1 / (f + 1) of the specks.
        const bool speck = hash(x, y, 20) % static_cast<uint32_t>(3 + 3 * f) == 0;
        put(4 + f, 1, x, y, speck ? argb(255 - 50 * f, 110, 100, 95) : 0u);
      }
      // Glow: wider and stronger than the light disc, so that a glowing cell
      // lights itself and the edges of its neighbours' view.
      const int glow = r < 11 ? static_cast<int>(255 * std::min(1.0, 1.4 * (1 - r / 11))) : 0;
      put(0, 2, x, y, glow ? argb(glow, 255, 255, 255) : 0u);
    }
  }
  return writePngFile(bmp, out);
}
