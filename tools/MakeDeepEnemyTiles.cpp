// Writes the core data's art of the enemies of the deep rock, drawn from
// fixed shapes so the file is the same on every run:
//   deep_enemy_tiles.png, cells of 16 x 16 (512 x 16):
//     0-1   the rock wyrm resting (two frames of its body heaving);
//     2-3   the wyrm crawling;
//     4-5   the wyrm digging (its jaws opening and biting);
//     6     the wyrm biting;
//     7     the wyrm hit (pale);
//     8-9   the grasp root's knot swaying;
//     10    the knot lashing;
//     11    the knot hit;
//     12-13 a link of the root's arm (two frames of it flexing);
//     14    an arm link hit;
//     15-16 the barbed tip of an arm;
//     17    the tip hit;
//     18    the stone golem standing;
//     19-21 the golem forming out of rubble;
//     22-23 the golem walking;
//     24    the golem slamming;
//     25-26 the golem roaring;
//     27    the golem hurling a shard;
//     28    the golem hit;
//     29    a wyrm scale, 30 a root fibre, 31 a golem heart (the loot icons).
//
//   MakeDeepEnemyTiles [deep_enemy_tiles.png]   (default data/core/tiles/deep_enemy_tiles.png)
//
// Built by the CMake target make_deep_enemy_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_deep_enemy_tiles && build/debug/make_deep_enemy_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kS = 16, kCells = 32;

const uint32_t kHide = argb(255, 120, 100, 85), kBelly = argb(255, 170, 140, 110), kEye = argb(255, 250, 200, 60);
const uint32_t kJaw = argb(255, 225, 215, 195), kPale = argb(255, 235, 220, 210);
const uint32_t kBark = argb(255, 95, 70, 45), kSap = argb(255, 150, 190, 90), kBarb = argb(255, 200, 190, 150);
const uint32_t kStone = argb(255, 130, 130, 140), kStoneDark = argb(255, 90, 90, 100), kGlow = argb(255, 120, 220, 255);
const uint32_t kDark = argb(255, 20, 20, 20);

// The wyrm, facing left: a row of body segments rising by `heave`, its head
// at the left with the jaws `open` pixels apart.
void wyrm(const CellStrip& c, int cell, int heave, int open, uint32_t body) {
  for (int i = 0; i < 4; ++i) c.disc(cell, 12 - i * 2, 10 + ((i + heave) % 2), 3, body);
  c.rect(cell, 4, 12, 13, 13, kBelly);
  c.disc(cell, 4, 9, 3, body);
  c.put(cell, 3, 8, kEye);
  c.rect(cell, 0, 10 - open, 2, 10 - open, kJaw);
  c.rect(cell, 0, 11 + open, 2, 11 + open, kJaw);
}

// The root's knot: a gnarled stump whose top leans by `lean`.
void knot(const CellStrip& c, int cell, int lean, uint32_t bark) {
  c.rect(cell, 3, 11, 12, 15, bark);
  c.disc(cell, 8 + lean, 9, 4, bark);
  c.put(cell, 6 + lean, 8, kSap);
  c.put(cell, 10 + lean, 8, kSap);
  c.rect(cell, 1, 15, 14, 15, argb(255, 70, 50, 30));
}

// One link of an arm: a knobbly ring bent by `bend`.
void link(const CellStrip& c, int cell, int bend, uint32_t bark) {
  c.disc(cell, 8, 8 + bend, 4, bark);
  c.disc(cell, 8, 8 + bend, 2, kSap);
}

// The tip of an arm: a thorn pointing up-left, its barbs spread by `spread`.
void tip(const CellStrip& c, int cell, int spread, uint32_t bark) {
  c.disc(cell, 9, 10, 3, bark);
  for (int i = 0; i < 5; ++i) c.put(cell, 7 - i, 8 - i, kBarb);
  c.put(cell, 4 - spread, 7, kBarb);
  c.put(cell, 6, 4 - spread, kBarb);
}

// The golem: a block body over two legs; `step` moves the legs, `arm`
// raises the arms, `mouth` opens the glowing mouth.
void golem(const CellStrip& c, int cell, int step, int arm, int mouth, uint32_t body) {
  c.rect(cell, 4, 4, 11, 11, body);
  c.rect(cell, 5, 1, 10, 4, body);
  c.put(cell, 6, 2, kGlow);
  c.put(cell, 9, 2, kGlow);
  if (mouth > 0) c.rect(cell, 7, 4 - mouth + 1, 8, 4, kGlow);
  c.rect(cell, 4 + step, 12, 6 + step, 15, kStoneDark);
  c.rect(cell, 9 - step, 12, 11 - step, 15, kStoneDark);
  c.rect(cell, 1, 5 - arm, 3, 10 - arm, kStoneDark);
  c.rect(cell, 12, 5 - arm, 14, 10 - arm, kStoneDark);
}

// Rubble gathering into a golem: `height` rows of stones from the ground.
void rubble(const CellStrip& c, int cell, int height) {
  for (int y = 15; y > 15 - height; --y)
    for (int x = 2 + (y % 3); x < 14; x += 3) c.rect(cell, x, y, x + 1, y, (x + y) % 2 ? kStone : kStoneDark);
  if (height > 8) c.put(cell, 7, 16 - height + 1, kGlow);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/deep_enemy_tiles.png";
  CellStrip t{rt::make<BitmapData>(kS * kCells, kS, true, 0), kS, kS};
  wyrm(t, 0, 0, 0, kHide);
  wyrm(t, 1, 1, 0, kHide);
  wyrm(t, 2, 0, 1, kHide);
  wyrm(t, 3, 1, 1, kHide);
  wyrm(t, 4, 0, 2, kHide);
  wyrm(t, 5, 1, 0, kHide);
  wyrm(t, 6, 0, 3, kHide);
  wyrm(t, 7, 0, 1, kPale);
  knot(t, 8, 0, kBark);
  knot(t, 9, 1, kBark);
  knot(t, 10, -2, kBark);
  knot(t, 11, 0, kPale);
  link(t, 12, 0, kBark);
  link(t, 13, 1, kBark);
  link(t, 14, 0, kPale);
  tip(t, 15, 0, kBark);
  tip(t, 16, 1, kBark);
  tip(t, 17, 0, kPale);
  golem(t, 18, 0, 0, 0, kStone);
  rubble(t, 19, 4);
  rubble(t, 20, 9);
  rubble(t, 21, 14);
  golem(t, 22, 1, 0, 0, kStone);
  golem(t, 23, -1, 0, 0, kStone);
  golem(t, 24, 0, 4, 0, kStone);
  golem(t, 25, 0, 2, 2, kStone);
  golem(t, 26, 0, 3, 3, kStone);
  golem(t, 27, 0, 5, 1, kStone);
  golem(t, 28, 0, 0, 0, kPale);
  // Loot icons.
  for (int i = 0; i < 3; ++i) t.disc(29, 5 + i * 3, 8 + i, 3, i % 2 ? kBelly : kHide);
  t.put(29, 8, 8, kDark);
  for (int y = 3; y < 14; ++y) t.put(30, 6 + (y % 3), y, kBark);
  for (int y = 3; y < 14; y += 2) t.put(30, 9, y, kSap);
  t.disc(31, 8, 8, 5, kStoneDark);
  t.disc(31, 8, 8, 3, kGlow);
  return writePngFile(t.sheet.bmp, out);
}
