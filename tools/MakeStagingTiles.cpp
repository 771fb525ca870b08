// Writes the art of the staged scenes of event scripts, drawn from fixed
// shapes so the file is the same on every run:
//   staging_tiles.png, one row of 16 x 16 cells:
//     0-3   a hanging lantern whose flame flickers (4 frames),
//     4     a dressed stone block,
//     5     the same block grown over with moss,
//     6     a wooden crate,
//     7     a stone plinth.
//
//   MakeStagingTiles [folder]   (default data/core/tiles)
//
// Built by the CMake target make_staging_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_staging_tiles && build/debug/make_staging_tiles

#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kCells = 8;

const uint32_t kIron = argb(255, 60, 60, 70), kGlass = argb(255, 250, 236, 170), kFlame = argb(255, 255, 170, 40),
               kCore = argb(255, 255, 240, 150), kStone = argb(255, 150, 150, 140),
               kMortar = argb(255, 100, 100, 95), kMoss = argb(255, 70, 140, 50), kWood = argb(255, 160, 110, 60),
               kPlank = argb(255, 110, 70, 35);

// The lantern: an iron frame and hook, glass, and a flame whose height and
// lean change with the frame.
void lantern(const CellStrip& t, int cell, int frame) {
  t.rect(cell, 7, 0, 8, 2, kIron);
  t.rect(cell, 4, 3, 11, 3, kIron);
  t.rect(cell, 4, 14, 11, 15, kIron);
  t.rect(cell, 4, 4, 4, 13, kIron);
  t.rect(cell, 11, 4, 11, 13, kIron);
  t.rect(cell, 5, 4, 10, 13, kGlass);
  static const int kHeight[4] = {5, 6, 4, 6}, kLean[4] = {0, 1, 0, -1};
  const int h = kHeight[frame], lean = kLean[frame];
  for (int y = 0; y < h; ++y) {
    const int half = y < h / 2 ? 1 : 0;
    const int mx = 7 + (y < h / 2 ? lean : 0);
    t.rect(cell, mx - half, 12 - y, mx + 1 + half, 12 - y, kFlame);
  }
  t.rect(cell, 7, 11, 8, 12, kCore);
}

// A dressed block with mortar lines; `moss` grows over its top.
void block(const CellStrip& t, int cell, bool moss) {
  t.rect(cell, 0, 0, 15, 15, kStone);
  t.rect(cell, 0, 7, 15, 7, kMortar);
  t.rect(cell, 0, 15, 15, 15, kMortar);
  t.rect(cell, 7, 0, 7, 6, kMortar);
  t.rect(cell, 3, 8, 3, 14, kMortar);
  t.rect(cell, 11, 8, 11, 14, kMortar);
  if (moss)
    for (int x = 0; x < 16; ++x) t.rect(cell, x, 0, x, 1 + (x * 7 % 3), kMoss);
}

void crate(const CellStrip& t, int cell) {
  t.rect(cell, 1, 2, 14, 15, kWood);
  t.rect(cell, 1, 2, 14, 3, kPlank);
  t.rect(cell, 1, 14, 14, 15, kPlank);
  t.rect(cell, 1, 2, 2, 15, kPlank);
  t.rect(cell, 13, 2, 14, 15, kPlank);
  for (int i = 0; i < 10; ++i) t.rect(cell, 3 + i, 4 + i, 4 + i, 4 + i, kPlank);
}

void plinth(const CellStrip& t, int cell) {
  t.rect(cell, 2, 4, 13, 5, kMortar);
  t.rect(cell, 4, 6, 11, 12, kStone);
  t.rect(cell, 1, 13, 14, 15, kMortar);
  t.rect(cell, 5, 7, 5, 11, kMortar);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/tiles";
  CellStrip t{rt::make<BitmapData>(16 * kCells, 16, true, 0), 16, 16};
  for (int f = 0; f < 4; ++f) lantern(t, f, f);
  block(t, 4, false);
  block(t, 5, true);
  crate(t, 6);
  plinth(t, 7);
  return writePngFile(t.sheet.bmp, (folder + "/staging_tiles.png").c_str());
}
