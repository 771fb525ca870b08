// Writes the core data's art of the surface enemies, drawn from fixed shapes
// so the file is the same on every run. Every creature faces left (the game
// mirrors it to face right):
//   surface_enemy_tiles.png, cells of 16 x 16 (368 x 16):
//     0     the field beetle resting;
//     1-2   the beetle walking (legs in two positions);
//     3-4   the beetle biting (mandibles open, then shut);
//     5     the beetle hit (flattened, pale);
//     6     the bomb runner resting (a squat creature with a sack);
//     7-8   the runner running;
//     9-10  the runner dropping a bomb (arm raised, then the bomb let go);
//     11    the runner hit;
//     12    the runner's bomb (a round shot with a lit fuse);
//     13    the cave bat hanging asleep (wings folded, upside down);
//     14-15 the bat hovering (wings half spread, two beats);
//     16-17 the bat flying (wings up, wings down);
//     18-19 the bat biting (a lunge, then the wings thrown back);
//     20    the bat hit;
//     21    a beetle shell (loot);
//     22    a bat wing (loot).
//
//   MakeSurfaceEnemyTiles [surface_enemy_tiles.png]   (default data/core/tiles/surface_enemy_tiles.png)
//
// Built by the CMake target make_surface_enemy_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_surface_enemy_tiles && build/debug/make_surface_enemy_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kS = 16, kCells = 23;

const uint32_t kShell = argb(255, 60, 110, 60), kShellHi = argb(255, 110, 170, 90), kLeg = argb(255, 40, 45, 30);
const uint32_t kEye = argb(255, 230, 220, 120), kBlack = argb(255, 20, 20, 20), kPale = argb(255, 170, 190, 160);
const uint32_t kHide = argb(255, 150, 100, 60), kSack = argb(255, 190, 170, 120), kBomb = argb(255, 50, 50, 60);
const uint32_t kFuse = argb(255, 250, 180, 60), kWing = argb(255, 80, 60, 90), kFur = argb(255, 110, 85, 110);

// The beetle: a domed shell over six legs; `step` moves the legs, `jaw` opens
// the mandibles, `flat` squashes it.
void beetle(const CellStrip& c, int cell, int step, int jaw, bool flat, uint32_t shell) {
  const int top = flat ? 10 : 8;
  for (int y = top; y <= 13; ++y) {
    const int half = y == top ? 3 : (y == top + 1 ? 5 : 6);
    c.rect(cell, 8 - half, y, 8 + half - 1, y, shell);
  }
  c.rect(cell, 6, top + 1, 9, top + 1, kShellHi);
  c.rect(cell, 2, top + 2, 3, 13, shell);
  c.put(cell, 2, top + 2, kEye);
  c.put(cell, 1, 12 - jaw, kLeg);
  c.put(cell, 1, 13 + jaw, kLeg);
  for (int i = 0; i < 3; ++i) {
    const int x = 5 + i * 3 + ((i + step) % 2 == 0 ? 0 : 1);
    c.rect(cell, x, 14, x, 15, kLeg);
  }
}

// The runner: a round hide body on two legs carrying a sack; `stride` swings
// the legs, `arm` lifts the throwing arm (0 down, 1 raised, 2 let go).
void runner(const CellStrip& c, int cell, int stride, int arm, uint32_t hide) {
  c.disc(cell, 8, 9, 4, hide);
  c.put(cell, 5, 8, kBlack);
  c.disc(cell, 12, 8, 2, kSack);
  c.rect(cell, 7 - stride, 13, 7 - stride, 15, kLeg);
  c.rect(cell, 9 + stride, 13, 9 + stride, 15, kLeg);
  if (arm == 1) {
    c.rect(cell, 4, 3, 4, 6, hide);
    c.disc(cell, 4, 2, 1, kBomb);
  } else if (arm == 2) {
    c.rect(cell, 3, 6, 4, 6, hide);
    c.disc(cell, 3, 13, 1, kBomb);
  } else {
    c.rect(cell, 4, 9, 4, 11, hide);
  }
}

void bomb(const CellStrip& c, int cell) {
  c.disc(cell, 8, 10, 4, kBomb);
  c.put(cell, 7, 8, argb(255, 120, 120, 130));
  c.rect(cell, 8, 4, 8, 6, kSack);
  c.put(cell, 9, 3, kFuse);
  c.put(cell, 10, 2, argb(255, 255, 240, 160));
}

// The bat: a furry body between two wings at height `wing` (-2 up .. 2 down);
// `hang` draws it folded and upside down under the ceiling.
void bat(const CellStrip& c, int cell, int wing, int lunge, bool hang, uint32_t fur) {
  if (hang) {
    c.rect(cell, 8, 0, 8, 1, kLeg);
    c.rect(cell, 6, 2, 10, 8, kWing);
    c.rect(cell, 7, 3, 9, 7, fur);
    c.put(cell, 7, 7, kEye);
    return;
  }
  const int bx = 8 - lunge;
  c.disc(cell, bx, 8, 2, fur);
  c.put(cell, bx - 2, 7, kEye);
  c.put(cell, bx - 3, 6, fur);
  for (int i = 1; i <= 5; ++i) {
    const int dy = wing * i / 3;
    c.put(cell, bx - 2 - i, 8 + dy, kWing);
    c.put(cell, bx + 2 + i, 8 + dy, kWing);
    c.put(cell, bx - 2 - i, 9 + dy, kWing);
    c.put(cell, bx + 2 + i, 9 + dy, kWing);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/surface_enemy_tiles.png";
  CellStrip t{rt::make<BitmapData>(kS * kCells, kS, true, 0), kS, kS};
  beetle(t, 0, 0, 0, false, kShell);
  beetle(t, 1, 0, 0, false, kShell);
  beetle(t, 2, 1, 0, false, kShell);
  beetle(t, 3, 0, 1, false, kShell);
  beetle(t, 4, 1, 0, false, kShell);
  beetle(t, 5, 0, 0, true, kPale);
  runner(t, 6, 0, 0, kHide);
  runner(t, 7, 1, 0, kHide);
  runner(t, 8, -1, 0, kHide);
  runner(t, 9, 0, 1, kHide);
  runner(t, 10, 0, 2, kHide);
  runner(t, 11, 0, 0, kPale);
  bomb(t, 12);
  bat(t, 13, 0, 0, true, kFur);
  bat(t, 14, -1, 0, false, kFur);
  bat(t, 15, 1, 0, false, kFur);
  bat(t, 16, -2, 0, false, kFur);
  bat(t, 17, 2, 0, false, kFur);
  bat(t, 18, 0, 2, false, kFur);
  bat(t, 19, -2, 1, false, kFur);
  bat(t, 20, 0, 0, false, kPale);
  // Loot.
  t.rect(21, 3, 6, 12, 11, kShell);
  t.rect(21, 5, 5, 10, 5, kShell);
  t.rect(21, 5, 7, 10, 8, kShellHi);
  for (int i = 0; i < 6; ++i) t.rect(22, 3 + i, 5 + i / 2, 12 - i / 2, 5 + i / 2, kWing);
  t.rect(22, 3, 4, 3, 11, kLeg);
  return writePngFile(t.sheet.bmp, out);
}
