// Writes the core data's trap art, drawn from fixed shapes so the file is the
// same on every run:
//   trap_tiles.png, cells of 16 x 16 (384 x 16):
//     0-2   the snare: open on the ground, closing, shut;
//     3-4   the snare's cage holding a catch (two frames of it stirring);
//     5-6   the snare breaking: a snapped cord, then its scattered pieces;
//     7-9   the spirit jar: open, its lid falling, shut;
//     10-11 the jar glowing with a spirit inside (two frames);
//     12-13 the jar cracking, then its shards;
//     14-16 the spike plate: spikes hidden, half raised, raised;
//     17    the spike plate buried in soil (armed below the surface);
//     18    a caged vole (the snare's catch);
//     19    a bottled wisp (the jar's catch);
//     20-21 the vole walking (two frames);
//     22-23 the wisp drifting (two frames).
//
//   MakeTrapTiles [trap_tiles.png]   (default data/core/tiles/trap_tiles.png)
//
// Built by the CMake target make_trap_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_trap_tiles && build/debug/make_trap_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kS = 16, kCells = 24;

const uint32_t kCord = argb(255, 170, 140, 90), kPeg = argb(255, 110, 80, 50), kBar = argb(255, 90, 90, 100);
const uint32_t kGlass = argb(200, 150, 200, 220), kLid = argb(255, 120, 90, 60), kSteel = argb(255, 175, 180, 190);
const uint32_t kPlate = argb(255, 95, 95, 105), kSoil = argb(255, 110, 80, 55), kFur = argb(255, 150, 115, 80);

// The snare: two pegs and a cord loop whose width `open` shrinks as it shuts.
void snare(const CellStrip& c, int cell, int open) {
  c.rect(cell, 2, 12, 3, 15, kPeg);
  c.rect(cell, 12, 12, 13, 15, kPeg);
  c.rect(cell, 3, 14, 12, 14, kCord);
  for (int x = 8 - open; x <= 7 + open; ++x) c.put(cell, x, 13 - (x == 8 - open || x == 7 + open ? 0 : 1), kCord);
}

// The cage of bars over the snare, with the catch inside, shifted by `dx`.
void cage(const CellStrip& c, int cell, int dx) {
  snare(c, cell, 1);
  c.disc(cell, 8 + dx, 11, 3, kFur);
  c.put(cell, 7 + dx, 10, argb(255, 20, 20, 20));
  for (int x = 2; x <= 13; x += 3) c.rect(cell, x, 6, x, 14, kBar);
  c.rect(cell, 2, 6, 13, 6, kBar);
}

void brokenSnare(const CellStrip& c, int cell, bool scattered) {
  c.rect(cell, 2, 12, 3, 15, kPeg);
  if (!scattered) {
    c.rect(cell, 12, 12, 13, 15, kPeg);
    c.rect(cell, 3, 14, 6, 14, kCord);
    c.rect(cell, 9, 14, 12, 14, kCord);
  } else {
    c.rect(cell, 11, 15, 14, 15, kPeg);
    c.rect(cell, 5, 15, 7, 15, kCord);
  }
}

// The jar, its lid at height `lid` above the rim (0: shut).
void jar(const CellStrip& c, int cell, int lid, uint32_t inside) {
  c.rect(cell, 4, 7, 11, 15, kGlass);
  c.rect(cell, 5, 8, 10, 14, inside);
  c.rect(cell, 3, 6 - lid, 12, 6 - lid, kLid);
}

void shards(const CellStrip& c, int cell, bool scattered) {
  if (!scattered) {
    jar(c, cell, 0, argb(120, 60, 80, 90));
    for (int i = 0; i < 5; ++i) c.put(cell, 6 + i, 9 + (i % 2) * 3, argb(255, 40, 40, 50));
  } else {
    c.rect(cell, 2, 14, 4, 15, kGlass);
    c.rect(cell, 7, 15, 9, 15, kGlass);
    c.rect(cell, 11, 13, 13, 15, kGlass);
  }
}

void spikes(const CellStrip& c, int cell, int height) {
  c.rect(cell, 1, 14, 14, 15, kPlate);
  for (int x = 2; x <= 13; x += 3)
    for (int h = 0; h < height; ++h) c.put(cell, x, 13 - h, kSteel);
}

void vole(const CellStrip& c, int cell, int step) {
  c.disc(cell, 8, 12, 3, kFur);
  c.disc(cell, 11, 11, 2, kFur);
  c.put(cell, 12, 10, argb(255, 20, 20, 20));
  c.put(cell, 6 + step, 15, kFur);
  c.put(cell, 10 - step, 15, kFur);
}

void wisp(const CellStrip& c, int cell, int lift) {
  for (int r = 4; r >= 1; --r) c.disc(cell, 8, 9 - lift, r, argb(60 + (4 - r) * 50, 180, 230, 255));
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/trap_tiles.png";
  CellStrip t{rt::make<BitmapData>(kS * kCells, kS, true, 0), kS, kS};
  snare(t, 0, 5);
  snare(t, 1, 3);
  snare(t, 2, 1);
  cage(t, 3, 0);
  cage(t, 4, 1);
  brokenSnare(t, 5, false);
  brokenSnare(t, 6, true);
  jar(t, 7, 5, argb(40, 150, 200, 220));
  jar(t, 8, 2, argb(40, 150, 200, 220));
  jar(t, 9, 0, argb(40, 150, 200, 220));
  jar(t, 10, 0, argb(200, 180, 230, 255));
  jar(t, 11, 0, argb(150, 140, 210, 255));
  shards(t, 12, false);
  shards(t, 13, true);
  spikes(t, 14, 0);
  spikes(t, 15, 2);
  spikes(t, 16, 5);
  t.rect(17, 0, 8, 15, 15, kSoil);
  t.rect(17, 1, 12, 14, 12, kPlate);
  cage(t, 18, 0);
  jar(t, 19, 0, argb(200, 180, 230, 255));
  vole(t, 20, 0);
  vole(t, 21, 1);
  wisp(t, 22, 0);
  wisp(t, 23, 1);
  return writePngFile(t.sheet.bmp, out);
}
