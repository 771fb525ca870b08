// Writes the character panel's art, drawn from fixed shapes so the files are
// the same on every run:
//   panel_tiles.png, cells of 16 x 16 (48 x 16): the icons of the player's
//     statistics that the HUD's core art lacks, drawn in greys (the
//     statistics window and the HUD tint them gold):
//     0 "stat.defense": a round shield with a boss;
//     1 "stat.mine": a pickaxe;
//     2 "stat.luck": a four-leaf clover;
//   bar_fuel.png, one cell of 62 x 5: the frame drawn behind a panel's 60 x 3
//     progress bar (placed one pixel above and left of it): a dark well with
//     a lighter rim.
//
//   MakePanelTiles [panel_tiles.png [bar_fuel.png]]
//     (defaults data/core/tiles/panel_tiles.png, data/ui/bar_fuel.png)
//
// Built by the CMake target make_panel_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_panel_tiles && build/debug/make_panel_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kS = 16, kCells = 3;
constexpr int kFrameW = 62, kFrameH = 5;

const uint32_t kLight = argb(255, 200, 200, 200), kMid = argb(255, 121, 121, 121), kDark = argb(255, 60, 60, 60);

void roundShield(const CellStrip& c, int cell) {
  c.disc(cell, 7, 8, 6, kDark);
  c.disc(cell, 7, 8, 5, kMid);
  c.disc(cell, 7, 8, 1, kLight);
  c.put(cell, 4, 5, kLight);
}

void pickaxe(const CellStrip& c, int cell) {
  // The handle, from the lower left up to the head.
  for (int i = 0; i < 10; ++i) c.rect(cell, 3 + i, 13 - i, 4 + i, 13 - i, kMid);
  // The head: a curved blade across the top of the handle.
  c.rect(cell, 6, 2, 12, 3, kLight);
  c.rect(cell, 4, 3, 5, 4, kLight);
  c.rect(cell, 13, 3, 14, 5, kLight);
  c.put(cell, 3, 5, kLight);
  c.rect(cell, 9, 3, 10, 5, kDark);
}

void clover(const CellStrip& c, int cell) {
  c.disc(cell, 5, 5, 2, kMid);
  c.disc(cell, 10, 5, 2, kMid);
  c.disc(cell, 5, 10, 2, kMid);
  c.disc(cell, 10, 10, 2, kMid);
  c.rect(cell, 7, 7, 8, 8, kLight);
  for (int y = 9; y <= 14; ++y) c.put(cell, 7 + (y - 9) / 3, y, kDark);
}

void frame(const CellStrip& c) {
  c.rect(0, 0, 0, kFrameW - 1, kFrameH - 1, argb(255, 150, 150, 160));
  c.rect(0, 1, 1, kFrameW - 2, kFrameH - 2, argb(255, 25, 25, 30));
}

}  // namespace

int main(int argc, char** argv) {
  const char* iconsOut = argc > 1 ? argv[1] : "data/core/tiles/panel_tiles.png";
  const char* barOut = argc > 2 ? argv[2] : "data/ui/bar_fuel.png";
  CellStrip icons{rt::make<BitmapData>(kS * kCells, kS, true, 0), kS, kS};
  roundShield(icons, 0);
  pickaxe(icons, 1);
  clover(icons, 2);
  CellStrip bar{rt::make<BitmapData>(kFrameW, kFrameH, true, 0), kFrameW, kFrameH};
  frame(bar);
  const int rc = writePngFile(icons.sheet.bmp, iconsOut);
  return rc != 0 ? rc : writePngFile(bar.sheet.bmp, barOut);
}
