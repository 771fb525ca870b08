// Writes the core data's farm art, drawn from fixed shapes so the files are
// the same on every run:
//   farm_tiles.png, cells of 64 x 48 (128 x 48): the farm's barn, 0-1 its
//     idle animation (the weather vane on the roof turning).
//   field_tiles.png, cells of 112 x 32 (560 x 64): a bed of seven plants on
//     a strip of tilled soil, as wide as a planted crop (seven tiles).
//     row 0: 0-4 growing, from seedlings to ripe golden ears;
//     row 1: 0-1 ripe, the ears swaying left and right; 2-4 the harvest,
//     the stalks cut from the left until stubble is left.
//
//   MakeFarmTiles [farm.png field.png]
//     (default data/core/tiles/farm_tiles.png data/core/tiles/field_tiles.png)
//
// Built by the CMake target make_farm_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_farm_tiles && build/debug/make_farm_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

void barn(const CellCanvas& c, int cx, int vane) {
  const uint32_t wall = argb(255, 160, 50, 40), trim = argb(255, 235, 230, 215), roof = argb(255, 70, 50, 45);
  c.rect(cx, 0, 2, 44, 61, 47, argb(255, 90, 70, 50));  // footing
  c.rect(cx, 0, 6, 20, 57, 43, wall);
  // The roof: a gable narrowing upward.
  for (int y = 8; y < 20; ++y) {
    const int half = 4 + (y - 8) * 28 / 12;
    c.rect(cx, 0, 32 - half, y, 31 + half, y, roof);
  }
  // The door with its cross brace, a loft window, the boards.
  c.rect(cx, 0, 24, 28, 39, 43, trim);
  c.rect(cx, 0, 26, 30, 37, 43, argb(255, 120, 35, 30));
  for (int k = 0; k < 12; ++k) {
    c.put(cx, 0, 26 + k, 30 + k + (k > 11 ? 0 : 1), trim);
    c.put(cx, 0, 37 - k, 30 + k + 1, trim);
  }
  c.rect(cx, 0, 28, 12, 35, 17, trim);
  c.rect(cx, 0, 29, 13, 34, 16, argb(255, 40, 30, 25));
  for (int x = 10; x < 56; x += 6)
    if (x < 22 || x > 41) c.rect(cx, 0, x, 21, x, 43, argb(255, 130, 40, 32));
  // The vane: a pole and an arrow pointing left or right.
  c.rect(cx, 0, 31, 1, 32, 8, argb(255, 60, 60, 60));
  const int dir = vane == 0 ? -1 : 1;
  for (int k = 0; k < 6; ++k) c.put(cx, 0, 32 + dir * k, 2, argb(255, 200, 170, 60));
  c.put(cx, 0, 32 + dir * 5, 1, argb(255, 200, 170, 60));
  c.put(cx, 0, 32 + dir * 5, 3, argb(255, 200, 170, 60));
}

// Seven plants of a growth stage (0..4); sway moves the ears; cut plants
// left of column `cutBefore` are stubble.
void bed(const CellCanvas& c, int cx, int cy, int stage, int sway, int cutBefore) {
  const uint32_t soil = argb(255, 100, 70, 45), furrow = argb(255, 75, 50, 32);
  c.rect(cx, cy, 0, 27, 111, 31, soil);
  for (int x = 0; x < 112; x += 4) c.rect(cx, cy, x, 28, x + 1, 28, furrow);
  for (int p = 0; p < 7; ++p) {
    const int base = 8 + p * 16;
    const bool cut = base < cutBefore;
    const int height = cut ? 2 : 3 + stage * 5;
    const uint32_t stem = stage >= 4 ? argb(255, 190, 170, 70) : argb(255, 70, 150, 60);
    for (int y = 0; y < height; ++y) {
      const int lean = cut ? 0 : (sway * y) / 12;
      c.put(cx, cy, base + lean, 26 - y, stem);
      // Leaves every four pixels, alternating sides.
      if (!cut && y > 1 && y % 4 == 2) {
        const int side = (y / 4) % 2 == 0 ? 1 : -1;
        c.put(cx, cy, base + lean + side, 26 - y, argb(255, 80, 170, 70));
        c.put(cx, cy, base + lean + 2 * side, 25 - y, argb(255, 80, 170, 70));
      }
    }
    // Ripe ears: a golden spike on the top.
    if (!cut && stage >= 3) {
      const int top = 26 - height;
      const int lean = (sway * height) / 12;
      const uint32_t ear = stage >= 4 ? argb(255, 235, 200, 80) : argb(255, 170, 190, 90);
      c.rect(cx, cy, base + lean - 1, top - 4, base + lean + 1, top, ear);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* farmOut = argc > 1 ? argv[1] : "data/core/tiles/farm_tiles.png";
  const char* cropOut = argc > 2 ? argv[2] : "data/core/tiles/field_tiles.png";
  CellCanvas farm{rt::make<BitmapData>(128, 48, true, 0), 64, 48};
  barn(farm, 0, 0);
  barn(farm, 1, 1);
  if (int rc = writePngFile(farm.bmp, farmOut)) return rc;

  CellCanvas crop{rt::make<BitmapData>(560, 64, true, 0), 112, 32};
  for (int s = 0; s < 5; ++s) bed(crop, s, 0, s, 0, 0);
  bed(crop, 0, 1, 4, -2, 0);
  bed(crop, 1, 1, 4, 2, 0);
  bed(crop, 2, 1, 4, 0, 40);
  bed(crop, 3, 1, 4, 0, 88);
  bed(crop, 4, 1, 4, 0, 112);
  return writePngFile(crop.bmp, cropOut);
}
