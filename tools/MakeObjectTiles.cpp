// Writes the core data's art of the generic scripted objects and of the
// ambient creatures of scenes, drawn from fixed shapes so the file is the same
// on every run:
//   object_tiles.png, cells of 16 x 16 (368 x 16):
//     0-1   the bird standing, then pecking       ("bird.idle")
//     2-3   crouched, then in the air             ("bird.hop")
//     4-5   crouched with raised wings, springing ("bird.leap")
//     6-7   wings up, wings down                  ("bird.fly")
//     8-9   wings spread, feet reaching down      ("bird.land")
//     10-11 the moth, wings open and closed       ("moth.idle")
//     12-13 the beetle, legs apart and together   ("beetle.idle")
//     14-16 the campfire's flames                 ("campfire.idle")
//     17    the glowcap mushroom
//     18-21 a dust puff swelling and thinning     ("dust_puff.idle")
//     22    a boulder
//
//   MakeObjectTiles [objects.png]   (default data/core/tiles/object_tiles.png)
//
// Built by the CMake target make_object_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_object_tiles && build/debug/make_object_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kS = 16, kCells = 23;

const uint32_t kFeather = argb(255, 120, 95, 70), kBreast = argb(255, 215, 170, 120), kBeak = argb(255, 235, 180, 60),
               kEye = argb(255, 20, 20, 20), kWing = argb(255, 90, 70, 55);

// The bird faces left. `dy` lifts the body, `head` lowers the head (pecking),
// `wings` is -1 down, 0 folded, 1 up, 2 spread; `legs` shows the feet.
void bird(const CellStrip& c, int cell, int dy, int head, int wings, bool legs) {
  const int by = 11 - dy;
  c.disc(cell, 8, by, 3, kFeather);
  c.rect(cell, 6, by, 9, by + 2, kBreast);
  c.rect(cell, 11, by - 1, 13, by, kFeather);  // tail
  const int hy = by - 4 + head;
  c.disc(cell, 5, hy, 2, kFeather);
  c.put(cell, 4, hy - 1, kEye);
  c.rect(cell, 2, hy, 3, hy, kBeak);
  if (legs) {
    c.rect(cell, 7, by + 3, 7, 15 - (dy > 0 ? dy - 1 : 0), kBeak);
    c.rect(cell, 9, by + 3, 9, 15 - (dy > 0 ? dy - 1 : 0), kBeak);
  }
  switch (wings) {
    case -1: c.rect(cell, 7, by + 1, 11, by + 3, kWing); break;
    case 1: c.rect(cell, 8, by - 6, 10, by - 1, kWing); c.rect(cell, 10, by - 7, 12, by - 5, kWing); break;
    case 2: c.rect(cell, 3, by - 2, 13, by - 1, kWing); break;
    default: c.rect(cell, 8, by - 1, 11, by + 1, kWing); break;
  }
}

void moth(const CellStrip& c, int cell, bool open) {
  const uint32_t body = argb(255, 200, 190, 160), wing = argb(255, 235, 225, 190), spot = argb(255, 150, 120, 90);
  c.rect(cell, 7, 5, 8, 11, body);
  if (open) {
    c.disc(cell, 4, 7, 3, wing);
    c.disc(cell, 11, 7, 3, wing);
    c.put(cell, 4, 7, spot);
    c.put(cell, 11, 7, spot);
  } else {
    c.rect(cell, 5, 5, 6, 10, wing);
    c.rect(cell, 9, 5, 10, 10, wing);
  }
}

void beetle(const CellStrip& c, int cell, bool apart) {
  const uint32_t shell = argb(255, 40, 90, 60), shine = argb(255, 90, 160, 110), leg = argb(255, 30, 30, 30);
  c.disc(cell, 8, 12, 3, shell);
  c.put(cell, 7, 11, shine);
  c.disc(cell, 4, 13, 1, shell);
  const int spread = apart ? 1 : 0;
  for (int x : {6, 8, 10}) {
    c.put(cell, x - spread, 15, leg);
    c.put(cell, x + spread, 15, leg);
  }
}

void campfire(const CellStrip& c, int cell, int phase) {
  const uint32_t log = argb(255, 100, 65, 35), ember = argb(255, 200, 60, 20), flame = argb(255, 250, 160, 40),
                 core = argb(255, 255, 235, 140);
  c.rect(cell, 2, 13, 13, 14, log);
  c.rect(cell, 4, 12, 11, 12, ember);
  const int sway = phase - 1;
  for (int y = 4 + phase; y < 12; ++y) {
    const int half = (y - 3 - phase) / 2 + 1;
    c.rect(cell, 8 + sway * (12 - y) / 6 - half, y, 7 + sway * (12 - y) / 6 + half, y, flame);
  }
  c.rect(cell, 7, 9, 8, 11, core);
}

void glowcap(const CellStrip& c, int cell) {
  c.rect(cell, 7, 9, 8, 15, argb(255, 225, 220, 200));
  for (int y = 4; y < 10; ++y) {
    const int half = y < 6 ? y - 1 : 5;
    c.rect(cell, 8 - half, y, 7 + half, y, argb(255, 90, 200, 230));
  }
  c.put(cell, 5, 7, argb(255, 210, 250, 255));
  c.put(cell, 10, 6, argb(255, 210, 250, 255));
}

void puff(const CellStrip& c, int cell, int step) {
  const int alpha = 200 - step * 45;
  const uint32_t dust = argb(alpha, 190, 175, 150);
  const int r = 2 + step;
  c.disc(cell, 8, 13 - step, r, dust);
  c.disc(cell, 8 - r, 14 - step / 2, r - 1, dust);
  c.disc(cell, 8 + r, 14 - step / 2, r - 1, dust);
}

void boulder(const CellStrip& c, int cell) {
  c.disc(cell, 8, 10, 6, argb(255, 120, 115, 110));
  c.rect(cell, 2, 14, 13, 15, argb(255, 120, 115, 110));
  c.disc(cell, 6, 8, 2, argb(255, 160, 155, 150));
  c.put(cell, 11, 12, argb(255, 80, 76, 72));
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/object_tiles.png";
  CellStrip art{rt::make<BitmapData>(kS * kCells, kS, true, 0), kS, kS};
  bird(art, 0, 0, 0, 0, true);
  bird(art, 1, 0, 3, 0, true);
  bird(art, 2, -1, 0, 0, true);
  bird(art, 3, 3, 0, 0, true);
  bird(art, 4, -1, 0, 1, true);
  bird(art, 5, 2, 0, 1, true);
  bird(art, 6, 4, 0, 1, false);
  bird(art, 7, 4, 0, -1, false);
  bird(art, 8, 2, 0, 2, true);
  bird(art, 9, 0, 0, 2, true);
  moth(art, 10, true);
  moth(art, 11, false);
  beetle(art, 12, true);
  beetle(art, 13, false);
  for (int i = 0; i < 3; ++i) campfire(art, 14 + i, i);
  glowcap(art, 17);
  for (int i = 0; i < 4; ++i) puff(art, 18 + i, i);
  boulder(art, 22);
  return writePngFile(art.sheet.bmp, out);
}
