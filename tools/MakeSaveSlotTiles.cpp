// Writes the icons of the save-slot lists' row buttons, drawn from fixed
// shapes so the file is the same on every run:
//   save_slot_tiles.png, one row of 16 x 16 cells:
//     0-3 "delete_save": a grey waste bin with a red mark; its animation
//         (cells 0 to 3) lifts the lid and lets it fall back.
//     4-7 "export_save": a wooden tray with a green arrow rising out of it;
//         its animation (cells 4 to 7) lifts the arrow and lets it sink.
//   Cell 0 and cell 4 are the still icons.
//
//   MakeSaveSlotTiles [save_slot_tiles.png]   (default data/core/tiles/save_slot_tiles.png)
//
// Built by the CMake target make_save_slot_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_save_slot_tiles && build/debug/make_save_slot_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kS = 16;
constexpr int kCells = 8;

const uint32_t kOutline = argb(255, 28, 30, 36);
const uint32_t kMetal = argb(255, 150, 156, 166), kMetalLight = argb(255, 196, 202, 210),
               kMetalDark = argb(255, 96, 102, 114);
const uint32_t kRed = argb(255, 196, 48, 40);
const uint32_t kWood = argb(255, 150, 104, 56), kWoodDark = argb(255, 104, 68, 34);
const uint32_t kGreen = argb(255, 70, 176, 82), kGreenDark = argb(255, 36, 112, 48);

// The bin with its lid raised by `lift` pixels.
void bin(const CellCanvas& c, int cell, int lift) {
  // Body: a slightly tapering can from y 6 to 14.
  c.rect(cell, 0, 4, 6, 11, 14, kOutline);
  c.rect(cell, 0, 5, 6, 10, 13, kMetal);
  c.rect(cell, 0, 5, 6, 5, 13, kMetalLight);
  c.rect(cell, 0, 10, 6, 10, 13, kMetalDark);
  // Ribs.
  c.rect(cell, 0, 7, 7, 7, 12, kMetalDark);
  c.rect(cell, 0, 8, 7, 8, 12, kMetalLight);
  // The red mark: a small cross on the front.
  c.put(cell, 0, 6, 8, kRed);
  c.put(cell, 0, 9, 8, kRed);
  c.put(cell, 0, 7, 9, kRed);
  c.put(cell, 0, 8, 9, kRed);
  c.put(cell, 0, 7, 10, kRed);
  c.put(cell, 0, 8, 10, kRed);
  c.put(cell, 0, 6, 11, kRed);
  c.put(cell, 0, 9, 11, kRed);
  // Lid and handle.
  const int ly = 4 - lift;
  c.rect(cell, 0, 3, ly, 12, ly + 1, kOutline);
  c.rect(cell, 0, 4, ly, 11, ly, kMetalLight);
  c.rect(cell, 0, 6, ly - 1, 9, ly - 1, kOutline);
  c.rect(cell, 0, 7, ly - 1, 8, ly - 1, kMetal);
}

// The tray with the arrow raised by `lift` pixels.
void tray(const CellCanvas& c, int cell, int lift) {
  // Tray: an open box at the bottom.
  c.rect(cell, 0, 2, 10, 13, 14, kOutline);
  c.rect(cell, 0, 3, 11, 12, 13, kWood);
  c.rect(cell, 0, 3, 13, 12, 13, kWoodDark);
  c.rect(cell, 0, 5, 10, 10, 11, kOutline);  // the tray's opening
  // Arrow: a shaft and a head pointing up.
  const int top = 2 - lift;
  c.rect(cell, 0, 7, top + 3, 8, 11 - lift, kGreen);
  c.rect(cell, 0, 8, top + 3, 8, 11 - lift, kGreenDark);
  for (int i = 0; i < 4; ++i) c.rect(cell, 0, 7 - i, top + i, 8 + i, top + i, kGreen);
  c.rect(cell, 0, 4, top + 3, 11, top + 3, kGreenDark);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/save_slot_tiles.png";
  CellCanvas t{rt::make<BitmapData>(kS * kCells, kS, true, 0), kS, kS};
  const int lifts[4] = {0, 1, 2, 1};
  for (int i = 0; i < 4; ++i) {
    bin(t, i, lifts[i]);
    tray(t, 4 + i, lifts[i]);
  }
  return writePngFile(t.bmp, out);
}
