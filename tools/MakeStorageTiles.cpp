// Writes the core data's storage art, drawn from fixed shapes so the file is
// the same on every run:
//   storage_tiles.png, cells of 16 x 16 (128 x 16):
//     0 the storage chest shut;
//     1-2 its lid lifting, then open;
//     3-6 the minecart, its wheel spokes a quarter turn further in each cell;
//     7 the blueprint icon: a rolled blue plan.
//
//   MakeStorageTiles [storage.png]   (default data/core/tiles/storage_tiles.png)
//
// Built by the CMake target make_storage_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_storage_tiles && build/debug/make_storage_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kW = 16, kH = 16, kCells = 8;

// The chest with its lid raised by `lift` pixels (0 shut).
void chest(const CellStrip& c, int cell, int lift) {
  const uint32_t wood = argb(255, 140, 95, 55), dark = argb(255, 90, 60, 35), band = argb(255, 120, 120, 130),
                 inside = argb(255, 45, 30, 20);
  c.rect(cell, 1, 8, 14, 15, wood);
  c.rect(cell, 1, 11, 14, 11, dark);
  c.rect(cell, 3, 8, 3, 15, band);
  c.rect(cell, 12, 8, 12, 15, band);
  if (lift > 0) c.rect(cell, 2, 8, 13, 8 + lift / 2, inside);
  // The lid, hinged at the back: higher as it opens.
  c.rect(cell, 1, 4 - lift, 14, 7 - lift, wood);
  c.rect(cell, 1, 7 - lift, 14, 7 - lift, dark);
  c.rect(cell, 7, 6 - lift, 8, 8 - lift, argb(255, 210, 180, 70));  // the clasp
}

// The cart on its wheels, the spokes turned by `turn` quarter steps.
void cart(const CellStrip& c, int cell, int turn) {
  const uint32_t body = argb(255, 105, 110, 120), rim = argb(255, 70, 72, 80), ore = argb(255, 150, 120, 80),
                 wheel = argb(255, 40, 40, 45), spoke = argb(255, 160, 160, 165);
  c.rect(cell, 0, 3, 15, 4, rim);
  c.rect(cell, 1, 5, 14, 11, body);
  c.rect(cell, 3, 1, 11, 2, ore);
  c.rect(cell, 2, 2, 12, 3, ore);
  for (int cx : {4, 11}) {
    c.disc(cell, cx, 13, 2, wheel);
    static const int dx[4] = {1, 1, 0, -1}, dy[4] = {0, 1, 1, 1};
    const int k = turn % 4;
    c.put(cell, cx + dx[k], 13 + dy[k], spoke);
    c.put(cell, cx - dx[k], 13 - dy[k], spoke);
  }
}

void plan(const CellStrip& c, int cell) {
  const uint32_t paper = argb(255, 60, 110, 200), line = argb(255, 200, 225, 255), roll = argb(255, 40, 80, 160);
  c.rect(cell, 2, 3, 13, 12, paper);
  for (int y = 5; y <= 10; y += 2) c.rect(cell, 4, y, 11, y, line);
  c.rect(cell, 4, 5, 4, 10, line);
  c.rect(cell, 1, 2, 14, 3, roll);
  c.rect(cell, 1, 12, 14, 13, roll);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/storage_tiles.png";
  CellStrip art{rt::make<BitmapData>(kW * kCells, kH, true, 0), kW, kH};
  chest(art, 0, 0);
  chest(art, 1, 2);
  chest(art, 2, 4);
  for (int k = 0; k < 4; ++k) cart(art, 3 + k, k);
  plan(art, 7);
  return writePngFile(art.sheet.bmp, out);
}
