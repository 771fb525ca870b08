// Writes the art of the staged scenes of event scripts, drawn from fixed
// shapes so the file is the same on every run:
//   staging_tiles.png, one row of 16 x 16 cells:
//     0-3   a hanging lantern whose flame flickers (4 frames),
//     4-5   a small bird standing (head up, head down),
//     6-7   the bird hopping (crouched, in the air),
//     8     the bird leaping (wings up),
//     9-10  the bird flying (wings up, wings down),
//     11    the bird landing (wings spread, feet down),
//     12-13 a beetle wandering (legs apart, legs together),
//     14    a dressed stone block,
//     15    the same block grown over with moss,
//     16    a wooden crate,
//     17    a stone plinth.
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

constexpr int kCells = 18;

const uint32_t kIron = argb(255, 60, 60, 70), kGlass = argb(255, 250, 236, 170), kFlame = argb(255, 255, 170, 40),
               kCore = argb(255, 255, 240, 150), kBird = argb(255, 120, 80, 50), kBelly = argb(255, 220, 190, 150),
               kBeak = argb(255, 240, 180, 40), kEye = argb(255, 20, 20, 20), kShell = argb(255, 40, 110, 60),
               kShine = argb(255, 110, 190, 120), kStone = argb(255, 150, 150, 140),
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

// The bird: a round body, a head that may bow, and wings in one of three
// places (0 folded, 1 up, 2 down); `lift` raises it off the ground.
void bird(const CellStrip& t, int cell, bool bowed, int wings, int lift) {
  const int base = 15 - lift;
  for (int y = base - 5; y <= base - 1; ++y) t.rect(cell, 5, y, 10, y, kBird);
  t.rect(cell, 6, base - 3, 9, base - 1, kBelly);
  const int hy = bowed ? base - 5 : base - 7;
  t.rect(cell, 3, hy, 6, hy + 2, kBird);
  t.put(cell, 4, hy + 1, kEye);
  t.rect(cell, 1, hy + 1, 2, hy + 1, kBeak);
  if (wings == 1) t.rect(cell, 8, base - 9, 10, base - 5, kBird);
  if (wings == 2) t.rect(cell, 8, base - 1, 12, base, kBird);
  if (wings == 0) t.rect(cell, 8, base - 4, 11, base - 3, kBird);
  if (lift == 0) {
    t.put(cell, 7, 15, kBeak);
    t.put(cell, 9, 15, kBeak);
  }
}

// The beetle: a domed shell with a shine, and legs apart or together.
void beetle(const CellStrip& t, int cell, bool apart) {
  t.rect(cell, 4, 10, 11, 13, kShell);
  t.rect(cell, 5, 9, 10, 9, kShell);
  t.rect(cell, 6, 10, 7, 10, kShine);
  t.rect(cell, 2, 11, 3, 12, kEye);
  const int spread = apart ? 1 : 0;
  for (int x : {5, 8, 11}) {
    t.put(cell, x - spread, 14, kEye);
    t.put(cell, x - spread, 15, kEye);
  }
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
  bird(t, 4, false, 0, 0);
  bird(t, 5, true, 0, 0);
  bird(t, 6, false, 0, 0);
  bird(t, 7, false, 2, 3);
  bird(t, 8, false, 1, 2);
  bird(t, 9, false, 1, 5);
  bird(t, 10, false, 2, 5);
  bird(t, 11, false, 2, 1);
  beetle(t, 12, true);
  beetle(t, 13, false);
  block(t, 14, false);
  block(t, 15, true);
  crate(t, 16);
  plinth(t, 17);
  return writePngFile(t.sheet.bmp, (folder + "/staging_tiles.png").c_str());
}
