// Writes the pictures of the trailhead errand: one row of two 16 x 16 cells
// (32 x 16), drawn from fixed shapes so the file is the same on every run:
//   0 the trail marker: a cairn of grey stones with a red pennant on a pole
//   1 the trail sign: a wooden board on a post, with an arrow pointing west
//
//   MakeTrailTiles [out.png]     (default data/core/tiles/trail_tiles.png)
//
// Built by the CMake target make_trail_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_trail_tiles && build/debug/make_trail_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/trail_tiles.png";
  auto bmp = rt::make<platform::display::BitmapData>(32, 16, true, 0);
  auto put = [&](int cell, int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x > 15 || y > 15) return;
    bmp->setPixel32(cell * 16 + x, y, static_cast<int32_t>(c));
  };
  auto rect = [&](int cell, int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) put(cell, x, y, c);
  };
  // An oval stone centred at (cx, cy) with half widths rx, ry, lit from the top left.
  auto stone = [&](int cx, int cy, double rx, double ry, int shade) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        const double r = dx * dx + dy * dy;
        if (r > 1) continue;
        const int light = shade + static_cast<int>(40 * (-dx - dy) / 2);
        const int v = std::max(40, std::min(220, light));
        put(0, x, y, argb(255, v, v, v + 8));
      }
  };
  // The marker: three stones stacked, a pole from the top one, a pennant.
  stone(8, 14, 6, 2.5, 120);
  stone(7, 11, 4.5, 2, 140);
  stone(8, 8, 3, 1.8, 160);
  rect(0, 8, 1, 8, 7, argb(255, 90, 64, 36));
  for (int y = 1; y <= 4; ++y) rect(0, 9, y, 9 + (y <= 2 ? y + 1 : 5 - y), y, argb(255, 220, 40, 36));
  // The sign: a post, a board with a darker rim and an arrow to the west.
  rect(1, 7, 6, 8, 15, argb(255, 96, 66, 38));
  rect(1, 1, 2, 14, 8, argb(255, 120, 82, 44));
  rect(1, 2, 3, 13, 7, argb(255, 186, 136, 78));
  rect(1, 5, 5, 12, 5, argb(255, 60, 40, 24));
  for (int d = 1; d <= 2; ++d) {
    put(1, 4 + d, 5 - d, argb(255, 60, 40, 24));
    put(1, 4 + d, 5 + d, argb(255, 60, 40, 24));
  }
  put(1, 4, 5, argb(255, 60, 40, 24));
  return writePngFile(bmp, out);
}
