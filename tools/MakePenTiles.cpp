// Writes the core data's pen and lair art, drawn from fixed shapes so the
// file is the same on every run:
//   pen_tiles.png, cells of 48 x 32 (336 x 32):
//     0 the pen's fence with its lamp dark (idle and unpowered);
//     1 the same with the lamp lit (powered);
//     2 a feed trough with hay (a layer drawn over the fence);
//     3 the heat lamp's glow (a layer shown only while powered);
//     4 the lair: a mound of earth with a round entrance;
//     5-6 the lair's burrower, sitting and then lifting its head.
//
//   MakePenTiles [pen.png]   (default data/core/tiles/pen_tiles.png)
//
// Built by the CMake target make_pen_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_pen_tiles && build/debug/make_pen_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kW = 48, kH = 32;

void fence(const CellStrip& c, int cell, bool lit) {
  const uint32_t post = argb(255, 120, 85, 50), rail = argb(255, 150, 110, 65), ground = argb(255, 95, 75, 45);
  c.rect(cell, 0, 29, 47, 31, ground);
  for (int x = 1; x < 48; x += 11) c.rect(cell, x, 12, x + 2, 29, post);
  c.rect(cell, 0, 15, 47, 16, rail);
  c.rect(cell, 0, 23, 47, 24, rail);
  // The lamp on its hook over the middle post.
  c.rect(cell, 23, 4, 24, 11, argb(255, 70, 70, 70));
  c.rect(cell, 21, 6, 26, 8, argb(255, 90, 90, 95));
  c.rect(cell, 22, 9, 25, 10, lit ? argb(255, 255, 170, 60) : argb(255, 60, 55, 50));
}

void trough(const CellStrip& c, int cell) {
  c.rect(cell, 8, 24, 39, 28, argb(255, 110, 80, 50));
  c.rect(cell, 10, 25, 37, 27, argb(255, 80, 55, 35));
  for (int x = 10; x < 38; x += 3) c.rect(cell, x, 22 + (x % 2), x + 1, 25, argb(255, 215, 190, 90));
}

void glow(const CellStrip& c, int cell) {
  for (int r = 10; r >= 2; r -= 2) c.disc(cell, 23, 14, r, argb(40 + (10 - r) * 12, 255, 190, 90));
}

void lair(const CellStrip& c, int cell) {
  const uint32_t earth = argb(255, 110, 80, 55), dark = argb(255, 40, 28, 20);
  for (int y = 8; y < 32; ++y) {
    const int half = 6 + (y - 8) * 17 / 24;
    c.rect(cell, 24 - half, y, 23 + half, y, earth);
  }
  for (int x = 6; x < 42; x += 7) c.put(cell, x, 27 - (x % 3), argb(255, 140, 105, 70));
  c.disc(cell, 24, 25, 6, dark);
  c.rect(cell, 18, 25, 30, 31, dark);
}

void burrower(const CellStrip& c, int cell, bool headUp) {
  const uint32_t fur = argb(255, 170, 130, 90), belly = argb(255, 220, 195, 160), eye = argb(255, 20, 20, 20);
  c.disc(cell, 24, 26, 5, fur);
  c.disc(cell, 24, 27, 3, belly);
  const int hy = headUp ? 17 : 19;
  c.disc(cell, 24, hy, 3, fur);
  c.put(cell, 23, hy - 1, eye);
  c.put(cell, 25, hy - 1, eye);
  c.put(cell, 21, hy - 3, fur);
  c.put(cell, 27, hy - 3, fur);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/pen_tiles.png";
  CellStrip pen{rt::make<BitmapData>(kW * 7, kH, true, 0), kW, kH};
  fence(pen, 0, false);
  fence(pen, 1, true);
  trough(pen, 2);
  glow(pen, 3);
  lair(pen, 4);
  burrower(pen, 5, false);
  burrower(pen, 6, true);
  return writePngFile(pen.sheet.bmp, out);
}
