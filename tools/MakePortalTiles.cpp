// Writes the core data's art of the waygates and the map board, drawn from
// fixed shapes so the file is the same on every run.
//   portal_tiles.png, cells of 32 x 32 (96 x 32):
//     0 waygate: a stone arch on a plinth with a glowing rune in its keystone
//       and a pale veil of light between its pillars;
//     1 waygate_dark: the same arch, its veil and rune unlit;
//     2 map_board: a wooden post with a rolled map and a small compass
//       rose on its board (the post stands in the cell's left half).
//
//   MakePortalTiles [portal_tiles.png]   (default data/core/tiles/portal_tiles.png)
//
// Built by the CMake target make_portal_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_portal_tiles && build/debug/make_portal_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

const uint32_t kOutline = argb(255, 30, 28, 36);
const uint32_t kStone = argb(255, 132, 130, 142), kStoneDark = argb(255, 86, 84, 98),
               kStoneLight = argb(255, 180, 178, 190);
const uint32_t kVeil = argb(150, 150, 220, 255), kVeilBright = argb(200, 210, 245, 255);
const uint32_t kRune = argb(255, 120, 255, 210), kRuneDark = argb(255, 60, 90, 96);
const uint32_t kWood = argb(255, 150, 98, 54), kWoodDark = argb(255, 100, 62, 32);
const uint32_t kPaper = argb(255, 232, 220, 180), kPaperDark = argb(255, 190, 170, 120);
const uint32_t kRed = argb(255, 200, 60, 48);

// The arch: two pillars on a plinth, a lintel with a keystone; lit, the
// opening holds a veil of light with brighter streaks and the rune glows.
void waygate(const CellCanvas& c, int col, bool lit) {
  // Plinth.
  c.rect(col, 0, 2, 28, 29, 31, kOutline);
  c.rect(col, 0, 3, 29, 28, 30, kStoneDark);
  // Pillars.
  for (int x0 : {4, 23}) {
    c.rect(col, 0, x0, 7, x0 + 4, 28, kOutline);
    c.rect(col, 0, x0 + 1, 8, x0 + 3, 28, kStone);
    c.rect(col, 0, x0 + 1, 8, x0 + 1, 28, kStoneLight);
    for (int y = 12; y < 28; y += 6) c.rect(col, 0, x0 + 1, y, x0 + 3, y, kStoneDark);
  }
  // Lintel and keystone.
  c.rect(col, 0, 3, 3, 28, 8, kOutline);
  c.rect(col, 0, 4, 4, 27, 7, kStone);
  c.rect(col, 0, 4, 4, 27, 4, kStoneLight);
  c.rect(col, 0, 13, 1, 18, 8, kOutline);
  c.rect(col, 0, 14, 2, 17, 7, kStoneLight);
  c.rect(col, 0, 15, 3, 16, 6, lit ? kRune : kRuneDark);
  // The opening.
  if (lit) {
    c.rect(col, 0, 9, 9, 22, 28, kVeil);
    for (int x = 10; x <= 21; x += 4) c.rect(col, 0, x, 11, x, 26, kVeilBright);
  }
}

// The map board: an upright with a board; on the board a map sheet with a
// red route and a compass rose in its corner.
void mapBoard(const CellCanvas& c, int col) {
  c.rect(col, 0, 6, 10, 9, 31, kOutline);
  c.rect(col, 0, 7, 11, 8, 31, kWood);
  c.rect(col, 0, 1, 4, 15, 14, kOutline);
  c.rect(col, 0, 2, 5, 14, 13, kWoodDark);
  c.rect(col, 0, 3, 6, 13, 12, kPaper);
  c.rect(col, 0, 3, 12, 13, 12, kPaperDark);
  for (int i = 0; i < 6; ++i) c.put(col, 0, 4 + i, 10 - (i % 3), kRed);
  c.put(col, 0, 11, 7, kOutline);
  c.put(col, 0, 11, 9, kOutline);
  c.put(col, 0, 10, 8, kOutline);
  c.put(col, 0, 12, 8, kOutline);
  c.put(col, 0, 11, 8, kRed);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/portal_tiles.png";
  CellCanvas sheet{rt::make<BitmapData>(32 * 3, 32, true, 0), 32, 32};
  waygate(sheet, 0, true);
  waygate(sheet, 1, false);
  mapBoard(sheet, 2);
  return writePngFile(sheet.bmp, out);
}
