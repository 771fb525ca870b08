// Writes the core data's small tilesheet: three rows of eight 16 x 16 tiles
// (128 x 48), drawn from a fixed hash so the file is the same on every run.
//   row 0: 0 stone (grey speckle), 1 dirt (brown speckle), 2 grass (dirt with a
//          green top), 3 ore (stone with a few bright flecks), 4 bedrock (dark
//          speckle), 5 copper (stone with orange flecks), 6 cable (a copper
//          line across dark rock), 7 invisible block (a faint outline)
//   row 1: 0-1 water (two frames of blue waves), 2 water_alt (greener water),
//          3 water_block (dark blue with a light rim), 4-7 crack (four frames,
//          each with more lines, on a clear ground)
//   row 2: 0 iron (stone with rust-brown and silver flecks), 1 crystal (stone
//          with pale cyan shards that glow), 2 torch (a wooden stick with a
//          flame on a clear ground); 3-5 clear; 6 rail (a steel rail on
//          wooden sleepers along the bottom of a clear ground), 7 rail_cross
//          (the rail with an upright pair of rails climbing across it)
//
//   MakeCoreTiles [out.png]     (default data/core/tiles/core_tiles.png)
//
// Built by the CMake target make_core_tiles (not part of the default build); run
// it from the repository root: cmake --build --preset debug --target make_core_tiles && build/debug/make_core_tiles

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

uint32_t hash(uint32_t x, uint32_t y, uint32_t s) {
  uint32_t h = x * 374761393u + y * 668265263u + s * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

uint32_t speckle(int x, int y, uint32_t seed, int r, int g, int b) {
  const int d = static_cast<int>(hash(x, y, seed) % 25) - 12;
  return rgb(r + d, g + d, b + d);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/core_tiles.png";
  auto bmp = rt::make<platform::display::BitmapData>(128, 48, true, 0);
  auto put = [&](int cx, int cy, int x, int y, uint32_t c) {
    bmp->setPixel32(cx * 16 + x, cy * 16 + y, static_cast<int32_t>(c));
  };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint32_t stone = speckle(x, y, 1, 120, 120, 126);
      const uint32_t dirt = speckle(x, y, 2, 121, 85, 58);
      const bool top = y < 3 + static_cast<int>(hash(x, 0, 3) % 2);
      const uint32_t grass = top ? speckle(x, y, 4, 70, 150, 60) : dirt;
      const bool fleck = hash(x / 2, y / 2, 5) % 7 == 0;
      const uint32_t ore = fleck ? speckle(x, y, 6, 220, 190, 90) : stone;
      const uint32_t bedrock = speckle(x, y, 7, 45, 42, 48);
      const bool copperFleck = hash(x / 2, y / 2, 8) % 6 == 0;
      const uint32_t copper = copperFleck ? speckle(x, y, 9, 200, 110, 50) : stone;
      const bool wire = y == 7 || y == 8;
      const uint32_t cable = wire ? speckle(x, y, 10, 190, 120, 60) : speckle(x, y, 11, 60, 56, 60);
      const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
      const uint32_t invisible = rim ? rgb(200, 200, 220) & 0x80FFFFFFu : 0u;
      put(0, 0, x, y, stone);
      put(1, 0, x, y, dirt);
      put(2, 0, x, y, grass);
      put(3, 0, x, y, ore);
      put(4, 0, x, y, bedrock);
      put(5, 0, x, y, copper);
      put(6, 0, x, y, cable);
      put(7, 0, x, y, invisible);
      for (int f = 0; f < 2; ++f) {
        const bool crest = (y + (x + 4 * f) / 4) % 6 == 0;
        put(f, 1, x, y, (crest ? rgb(120, 170, 230) : speckle(x, y, 12 + f, 40, 80, 170)) & 0xC0FFFFFFu);
      }
      put(2, 1, x, y, speckle(x, y, 14, 40, 120, 130) & 0xC0FFFFFFu);
      put(3, 1, x, y, rim ? rgb(110, 150, 220) : speckle(x, y, 15, 25, 50, 120));
      for (int f = 0; f < 4; ++f) {
        // Frame f shows the cracks of all earlier frames and one more.
        bool line = false;
        for (int k = 0; k <= f; ++k) {
          const int ox = 3 + static_cast<int>(hash(k, 0, 16) % 10);
          line |= x == ox + (y - 8) * (k % 2 == 0 ? 1 : -1) / 2 && y >= 2 + k && y <= 13 - k;
        }
        put(4 + f, 1, x, y, line ? rgb(20, 20, 20) : 0u);
      }
      // Iron: larger flecks than copper's, rust brown with a silver glint.
      const uint32_t ironFleck = hash(x / 3, y / 2, 17) % 5;
      const uint32_t iron = ironFleck == 0   ? speckle(x, y, 18, 150, 90, 60)
                            : ironFleck == 1 && hash(x, y, 19) % 3 == 0 ? speckle(x, y, 20, 205, 205, 215)
                                                                         : stone;
      put(0, 2, x, y, iron);
      // Crystal: three slanted shards, bright at their core.
      bool shard = false, core = false;
      for (int k = 0; k < 3; ++k) {
        const int cx = 3 + 5 * k, cy = 5 + static_cast<int>(hash(k, 0, 21) % 7);
        const int u = (x - cx) + (y - cy) / 2, v = y - cy;
        if (u >= -1 && u <= 1 && v >= -3 && v <= 3) shard = true;
        if (u == 0 && v >= -2 && v <= 2) core = true;
      }
      put(1, 2, x, y, core ? rgb(220, 255, 255) : shard ? speckle(x, y, 22, 110, 210, 225) : stone);
      // Torch: a stick in the lower half, a flame of yellow in orange above it.
      const int fx = x - 8, fy = y - 5;
      const bool stick = (x == 7 || x == 8) && y >= 8 && y <= 15;
      const bool flame = fx * fx * 2 + fy * fy <= 14 + static_cast<int>(hash(x, y, 23) % 4);
      const bool hot = fx * fx * 3 + fy * fy * 2 <= 10;
      put(2, 2, x, y,
          hot ? rgb(255, 240, 150) : flame ? rgb(240, 130, 40) : stick ? speckle(x, y, 24, 110, 75, 40) : 0u);
      // Rail: a two-pixel steel bar with a bright top edge, on sleepers
      // every four pixels.
      const bool railTop = y == 12, railBar = y == 13;
      const bool sleeper = y >= 14 && x % 4 != 3;
      const uint32_t rail = railTop    ? rgb(190, 195, 205)
                            : railBar  ? rgb(105, 110, 120)
                            : sleeper  ? speckle(x, y, 25, 100, 68, 38)
                                       : 0u;
      put(6, 2, x, y, rail);
      // Crossing: the same rail with two uprights and rungs through it.
      const bool upright = x == 4 || x == 11;
      const bool rung = (x > 4 && x < 11) && y % 4 == 1 && y < 12;
      put(7, 2, x, y, upright ? rgb(150, 155, 165) : rung ? speckle(x, y, 26, 100, 68, 38) : rail);
    }
  }
  return writePngFile(bmp, out);
}
