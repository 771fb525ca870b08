// Writes the core data's HUD art, drawn from fixed shapes so the file is the
// same on every run:
//   hud_tiles.png, cells of 16 x 16 (304 x 16):
//     0   "equip": a helmet (the equipment button);
//     1   "questlog": a rolled scroll;
//     2   "options": a cog;
//     3-4 "inventory": a bag, and the bag with its flap lifted (its "bag" animation);
//     5   "stat.health": a heart;
//     6   "stat.stamina": a lightning bolt;
//     7   "stat.weight": a weight;
//     8   "stat.full": a drumstick, in its own colours;
//     9-13 "inventory.bag": the inventory button's bag from empty to full, one
//          frame per quarter of the load (the button poses its animation by
//          the load, it never plays it);
//     14  "hud.bow": the icon of the hunting bow;
//     15  "hud.arrow": a field arrow;
//     16  "hud.ember_arrow": an ember arrow (its head glowing);
//     17  "hud.shield": the spiked shield;
//     18  "hud.token": the miner's token (a coin with a pick).
// The stat icons other than "stat.full" are drawn in greys: the HUD tints
// them gold (and red for a negative modifier).
//
//   MakeHudTiles [hud_tiles.png]   (default data/core/tiles/hud_tiles.png)
//
// Built by the CMake target make_hud_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_hud_tiles && build/debug/make_hud_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kS = 16, kCells = 19;

const uint32_t kLight = argb(255, 200, 200, 200), kMid = argb(255, 121, 121, 121), kDark = argb(255, 60, 60, 60);
const uint32_t kLeather = argb(255, 150, 100, 55), kFlap = argb(255, 110, 70, 40), kPaper = argb(255, 230, 215, 170);

void helmet(const CellStrip& c, int cell) {
  c.disc(cell, 8, 9, 6, kMid);
  c.rect(cell, 1, 9, 15, 15, 0);
  c.rect(cell, 2, 9, 13, 10, kLight);
  c.rect(cell, 7, 3, 8, 12, kDark);
}

void scroll(const CellStrip& c, int cell) {
  c.rect(cell, 3, 3, 12, 12, kPaper);
  c.rect(cell, 2, 2, 13, 3, kLeather);
  c.rect(cell, 2, 12, 13, 13, kLeather);
  for (int y = 5; y <= 10; y += 2) c.rect(cell, 5, y, 10, y, kFlap);
}

void cog(const CellStrip& c, int cell) {
  c.disc(cell, 7, 7, 5, kMid);
  c.rect(cell, 6, 0, 9, 15, kMid);
  c.rect(cell, 0, 6, 15, 9, kMid);
  c.disc(cell, 7, 7, 2, 0);
}

void bag(const CellStrip& c, int cell, int lift) {
  c.disc(cell, 8, 10, 5, kLeather);
  c.rect(cell, 5, 3, 10, 5, kLeather);
  c.rect(cell, 4, 5 - lift, 11, 7 - lift, kFlap);
  c.rect(cell, 7, 6 - lift, 8, 8 - lift, kPaper);
}

// The bag outline with its contents risen to `level` quarters (0 empty, 4 full).
void bagFill(const CellStrip& c, int cell, int level) {
  c.disc(cell, 8, 10, 5, kFlap);
  c.disc(cell, 8, 10, 4, kDark);
  c.rect(cell, 5, 3, 10, 5, kFlap);
  const uint32_t kGoods = argb(255, 230, 190, 90);
  // The contents fill the inner disc from its bottom row (14) up to row 6.
  const int top = 15 - (9 * level) / 4;
  for (int y = top; y <= 14 && level > 0; ++y)
    for (int x = 4; x <= 12; ++x) {
      const double dx = x - 8, dy = y - 10;
      if (dx * dx + dy * dy <= 16) c.rect(cell, x, y, x, y, kGoods);
    }
}

void bow(const CellStrip& c, int cell) {
  for (int y = 2; y <= 13; ++y) {
    const int bend = (y - 7) * (y - 7) / 8;
    c.rect(cell, 4 + bend, y, 5 + bend, y, kLeather);
  }
  c.rect(cell, 10, 2, 10, 13, kPaper);
}

void arrow(const CellStrip& c, int cell, uint32_t head) {
  for (int i = 3; i <= 12; ++i) c.rect(cell, i, 15 - i, i, 15 - i, kLeather);
  c.rect(cell, 11, 2, 13, 4, head);
  c.rect(cell, 2, 11, 3, 13, kLight);
}

void shield(const CellStrip& c, int cell) {
  c.rect(cell, 3, 2, 12, 8, kMid);
  for (int y = 9; y <= 13; ++y) c.rect(cell, 3 + (y - 8), y, 12 - (y - 8), y, kMid);
  c.rect(cell, 7, 3, 8, 11, kLight);
  c.rect(cell, 5, 5, 10, 6, kLight);
}

void token(const CellStrip& c, int cell) {
  c.disc(cell, 8, 8, 6, argb(255, 210, 170, 60));
  c.disc(cell, 8, 8, 4, argb(255, 240, 205, 90));
  c.rect(cell, 5, 6, 11, 6, kDark);
  c.rect(cell, 8, 6, 8, 11, kDark);
}

void heart(const CellStrip& c, int cell) {
  c.disc(cell, 5, 6, 3, kMid);
  c.disc(cell, 10, 6, 3, kMid);
  for (int y = 7; y <= 13; ++y) c.rect(cell, 2 + (y - 7), y, 13 - (y - 7), y, kMid);
  c.put(cell, 5, 5, kLight);
}

void bolt(const CellStrip& c, int cell) {
  for (int y = 1; y <= 7; ++y) c.rect(cell, 9 - y / 2, y, 11 - y / 2, y, kMid);
  c.rect(cell, 5, 7, 11, 8, kMid);
  for (int y = 8; y <= 14; ++y) c.rect(cell, 8 - (y - 8) / 2, y, 9 - (y - 8) / 2, y, kMid);
}

void weight(const CellStrip& c, int cell) {
  c.disc(cell, 8, 4, 2, kDark);
  c.disc(cell, 8, 4, 1, 0);
  for (int y = 6; y <= 14; ++y) c.rect(cell, 5 - (y - 6) / 3, y, 10 + (y - 6) / 3, y, kMid);
  c.rect(cell, 6, 8, 7, 8, kLight);
}

void drumstick(const CellStrip& c, int cell) {
  c.disc(cell, 9, 6, 4, argb(255, 180, 105, 50));
  c.disc(cell, 8, 5, 1, argb(255, 220, 150, 90));
  c.rect(cell, 4, 10, 6, 12, argb(255, 235, 225, 200));
  c.disc(cell, 3, 13, 1, argb(255, 235, 225, 200));
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/hud_tiles.png";
  CellStrip t{rt::make<BitmapData>(kS * kCells, kS, true, 0), kS, kS};
  helmet(t, 0);
  scroll(t, 1);
  cog(t, 2);
  bag(t, 3, 0);
  bag(t, 4, 2);
  heart(t, 5);
  bolt(t, 6);
  weight(t, 7);
  drumstick(t, 8);
  for (int level = 0; level <= 4; ++level) bagFill(t, 9 + level, level);
  bow(t, 14);
  arrow(t, 15, kLight);
  arrow(t, 16, argb(255, 240, 110, 40));
  shield(t, 17);
  token(t, 18);
  return writePngFile(t.sheet.bmp, out);
}
