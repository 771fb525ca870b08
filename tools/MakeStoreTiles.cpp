// Writes the core data's coin art for the store, drawn from fixed shapes so
// the files are the same on every run:
//   store_tiles.png, cells of 16 x 16 (80 x 16):
//     0 "coins": a small pile of gold coins;
//     1-4 "coins_spin": one coin turning (face, three-quarter, edge,
//       three-quarter), played as the animation of the same name.
//   store_tall.png, cells of 16 x 32 (16 x 32):
//     0 "coins_tall": a tall stack of coins.
//
//   MakeStoreTiles [tiles-folder]   (default data/core/tiles)
//
// Built by the CMake target make_store_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_store_tiles && build/debug/make_store_tiles

#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

const uint32_t kGold = argb(255, 235, 190, 50), kDark = argb(255, 170, 120, 25), kShine = argb(255, 255, 240, 160);

// A coin seen from the front at (cx, cy), half-width rx, radius 4 high.
void coin(const CellStrip& c, int cell, int cx, int cy, int rx) {
  for (int y = -4; y <= 4; ++y)
    for (int x = -rx; x <= rx; ++x) {
      const double nx = rx > 0 ? static_cast<double>(x) / (rx + 0.5) : 0, ny = y / 4.5;
      if (nx * nx + ny * ny > 1.0) continue;
      const bool rim = nx * nx + ny * ny > 0.55;
      c.put(cell, cx + x, cy + y, rim ? kDark : kGold);
    }
  if (rx >= 2) c.put(cell, cx - rx / 2, cy - 2, kShine);
}

// One coin lying flat in a stack: a gold band with a darker edge below.
void flat(const CellStrip& c, int cell, int x0, int x1, int y) {
  c.rect(cell, x0, y, x1, y, kGold);
  c.rect(cell, x0, y + 1, x1, y + 1, kDark);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/tiles";
  CellStrip art{rt::make<BitmapData>(16 * 5, 16, true, 0), 16, 16};
  // The pile: three flat coins and one standing in front.
  flat(art, 0, 2, 13, 13);
  flat(art, 0, 3, 12, 11);
  flat(art, 0, 4, 11, 9);
  coin(art, 0, 8, 6, 4);
  // The spin: face, three-quarter, edge, three-quarter.
  const int widths[4] = {5, 3, 0, 3};
  for (int k = 0; k < 4; ++k) {
    coin(art, 1 + k, 8, 8, widths[k]);
    if (widths[k] == 0) art.rect(1 + k, 8, 4, 8, 12, kDark);
  }
  CellStrip tall{rt::make<BitmapData>(16, 32, true, 0), 16, 32};
  for (int y = 29; y >= 6; y -= 2) flat(tall, 0, 3, 12, y);
  tall.put(0, 4, 6, kShine);
  const int a = writePngFile(art.sheet.bmp, (folder + "/store_tiles.png").c_str());
  const int b = writePngFile(tall.sheet.bmp, (folder + "/store_tall.png").c_str());
  return a != 0 ? a : b;
}
