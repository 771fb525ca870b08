// Writes the core data's tilesheet of placed items: one row of five cells of
// 16 x 32 pixels (80 x 32), drawn from fixed shapes so the file is the same on
// every run. The things stand on the bottom of their cell; the top half is
// room for what rises above the tile they are put on.
//   0 a wooden sign on a post
//   1-2 a lantern on a pole, its flame low, then high (the "glow" animation)
//   3 a fence segment of two rails between posts
//   4 a carved spirit totem (shown only to those who see hidden things)
//
//   MakePlacedTiles [out.png]     (default data/core/tiles/placed_tiles.png)
//
// Built by the CMake target make_placed_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_placed_tiles && build/debug/make_placed_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/placed_tiles.png";
  constexpr int W = 16, H = 32;
  auto bmp = rt::make<platform::display::BitmapData>(5 * W, H, true, 0);
  auto put = [&](int cell, int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    bmp->setPixel32(cell * W + x, y, static_cast<int32_t>(c));
  };
  auto rect = [&](int cell, int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) put(cell, x, y, c);
  };
  const uint32_t wood = argb(255, 150, 105, 60), grain = argb(255, 115, 78, 42), dark = argb(255, 70, 48, 28);

  // The sign: a board with three lines of "writing" on a post.
  rect(0, 7, 24, 8, 31, dark);
  rect(0, 1, 15, 14, 24, wood);
  rect(0, 1, 15, 14, 15, grain);
  rect(0, 1, 24, 14, 24, grain);
  for (int line = 0; line < 3; ++line) rect(0, 3, 17 + line * 2, 12 - line * 2, 17 + line * 2, dark);

  // The lantern: an iron pole, a hook, a glass box with a flame.
  const uint32_t iron = argb(255, 60, 64, 72), glass = argb(200, 200, 220, 230);
  for (int f = 0; f < 2; ++f) {
    const int cell = 1 + f;
    rect(cell, 7, 12, 8, 31, iron);
    rect(cell, 5, 30, 10, 31, iron);
    rect(cell, 4, 4, 11, 11, glass);
    rect(cell, 4, 3, 11, 3, iron);
    rect(cell, 4, 12, 11, 12, iron);
    const int top = f == 0 ? 8 : 6;
    for (int y = top; y <= 10; ++y)
      for (int x = 6; x <= 9; ++x) {
        const double d = std::abs(x - 7.5) + (10 - y) * 0.5;
        if (d < 2.5) put(cell, x, y, y >= 9 ? argb(255, 255, 235, 140) : argb(255, 255, 160, 50));
      }
  }

  // The fence: two posts and two rails.
  rect(3, 1, 18, 3, 31, wood);
  rect(3, 12, 18, 14, 31, wood);
  rect(3, 0, 21, 15, 22, grain);
  rect(3, 0, 27, 15, 28, grain);

  // The totem: a stacked carving of three faces, pale as if not quite there.
  const uint32_t pale = argb(210, 170, 200, 220), eye = argb(230, 40, 60, 120);
  rect(4, 4, 6, 11, 31, pale);
  for (int face = 0; face < 3; ++face) {
    const int y = 9 + face * 8;
    put(4, 6, y, eye);
    put(4, 9, y, eye);
    rect(4, 6, y + 3, 9, y + 3, eye);
  }
  rect(4, 2, 6, 13, 7, pale);  // the spread wings on top
  return writePngFile(bmp, out);
}
