// Writes the core data's art of the familiars, drawn from fixed shapes so
// the file is the same on every run. Creatures are drawn facing left (their
// head on the left side of the cell).
//   familiar_tiles.png, cells of 16 x 16 (160 x 64), one row per creature:
//     row 0 fam_pup  (walks and paddles): 0-1 idle, 2-5 walk, 6-7 swim, 8-9 bite;
//     row 1 fam_moth (flies):             0-1 idle (wings folded), 2-5 fly, 6-7 dive, 8-9 swim;
//     row 2 fam_eel  (swims):             0-1 idle, 2-5 swim, 6-7 snap, 8-9 walk (a wriggle);
//     row 3: 0-2 the summoning charms' icons (pup, moth, eel), 3 the familiar post.
//
//   MakeFamiliarTiles [familiar_tiles.png]   (default data/core/tiles/familiar_tiles.png)
//
// Built by the CMake target make_familiar_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_familiar_tiles && build/debug/make_familiar_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

const uint32_t kOutline = argb(255, 34, 28, 30);
const uint32_t kFur = argb(255, 196, 132, 72), kFurDark = argb(255, 140, 88, 44), kFurLight = argb(255, 236, 190, 130);
const uint32_t kWing = argb(255, 170, 210, 236), kWingDark = argb(255, 96, 140, 190);
const uint32_t kMothBody = argb(255, 120, 92, 150), kMothLight = argb(255, 190, 160, 220);
const uint32_t kEel = argb(255, 64, 150, 120), kEelDark = argb(255, 30, 96, 80), kEelBelly = argb(255, 190, 220, 150);
const uint32_t kEye = argb(255, 250, 250, 240), kPupil = argb(255, 20, 20, 24);
const uint32_t kWater = argb(200, 120, 190, 240);
const uint32_t kWood = argb(255, 150, 98, 54), kWoodDark = argb(255, 100, 62, 32);
const uint32_t kGold = argb(255, 236, 196, 70), kGoldDark = argb(255, 170, 126, 30);

// An outline around every filled pixel of the cell.
void outline(const CellCanvas& c, int col, int row) {
  bool filled[16][16] = {};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      filled[y][x] = (static_cast<uint32_t>(c.bmp->getPixel32(col * 16 + x, row * 16 + y)) >> 24) != 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (filled[y][x]) continue;
      bool edge = false;
      for (int d = 0; d < 4 && !edge; ++d) {
        const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
        if (nx >= 0 && ny >= 0 && nx < 16 && ny < 16 && filled[ny][nx]) edge = true;
      }
      if (edge) c.put(col, row, x, y, kOutline);
    }
}

void eye(const CellCanvas& c, int col, int row, int x, int y) {
  c.put(col, row, x, y, kEye);
  c.put(col, row, x, y + 1, kPupil);
}

// The pup: a round body on four legs, ears up. legs: 0 standing, 1-2 the
// walk's strides, 3 paddling; bite opens the mouth; bob shifts the body.
void pup(const CellCanvas& c, int col, int legs, bool bite, int bob) {
  const int row = 0;
  c.ellipse(col, row, 9, 9.5 + bob, 5, 3.5, kFur);
  c.ellipse(col, row, 9, 10.5 + bob, 3.5, 1.6, kFurLight);
  c.disc(col, row, 4.5, 7.5 + bob, 3, kFur);
  c.rect(col, row, 3, 3 + bob, 4, 5 + bob, kFurDark);  // ear
  c.rect(col, row, 6, 3 + bob, 6, 5 + bob, kFurDark);
  c.rect(col, row, 14, 7 + bob, 15, 8 + bob, kFurDark);  // tail
  eye(c, col, row, 3, 6 + bob);
  if (bite) {
    c.rect(col, row, 1, 8 + bob, 2, 8 + bob, kFurDark);
    c.put(col, row, 1, 10 + bob, kEye);
  }
  if (legs == 3) {
    for (int x = 0; x < 16; ++x) c.put(col, row, x, 13, kWater);
    c.rect(col, row, 5, 12, 6, 12, kFurDark);
    c.rect(col, row, 11, 12, 12, 12, kFurDark);
  } else {
    const int a = legs == 1 ? -1 : (legs == 2 ? 1 : 0);
    c.rect(col, row, 5 + a, 12 + bob, 6 + a, 15, kFurDark);
    c.rect(col, row, 11 - a, 12 + bob, 12 - a, 15, kFurDark);
  }
  outline(c, col, row);
}

// The moth: a plump body with two wings. wing: 0 folded, 1 up, 2 level, 3 down.
void moth(const CellCanvas& c, int col, int wing, bool dive, bool wet) {
  const int row = 1;
  const int tilt = dive ? 1 : 0;
  if (wing == 0) {
    c.ellipse(col, row, 9, 9, 4, 3, kWingDark);
  } else {
    const double wy = wing == 1 ? 4 : (wing == 2 ? 7 : 10);
    c.ellipse(col, row, 10, wy, 4.5, 2.5, kWing);
    c.ellipse(col, row, 11, wy + 0.5, 2.5, 1.2, kWingDark);
  }
  c.ellipse(col, row, 8, 10 + tilt, 5, 2.5, kMothBody);
  c.ellipse(col, row, 9, 11 + tilt, 3, 1, kMothLight);
  c.disc(col, row, 3.5, 9.5 + tilt * 2, 2.2, kMothBody);
  c.put(col, row, 2, 6 + tilt * 2, kMothLight);  // feelers
  c.put(col, row, 1, 5 + tilt * 2, kMothLight);
  eye(c, col, row, 2, 9 + tilt * 2);
  if (wet)
    for (int x = 0; x < 16; x += 2) c.put(col, row, x, 14, kWater);
  outline(c, col, row);
}

// The eel: a long wavy body. phase shifts the wave; snap opens the jaw.
void eel(const CellCanvas& c, int col, int phase, bool snap) {
  const int row = 2;
  for (int x = 3; x < 15; ++x) {
    const double y = 9 + 1.6 * std::sin((x + phase * 2) * 0.8);
    c.disc(col, row, x + 0.5, y, x < 12 ? 2.0 : 1.3, kEel);
    c.put(col, row, x, static_cast<int>(y + 1.2), kEelBelly);
  }
  c.disc(col, row, 3, 9, 2.5, kEel);
  c.rect(col, row, 8, 5, 10, 6, kEelDark);  // fin
  eye(c, col, row, 2, 8);
  if (snap) {
    c.rect(col, row, 0, 10, 1, 10, kEelDark);
    c.put(col, row, 0, 9, kEye);
  }
  outline(c, col, row);
}

// A charm on a cord: the summoning item's icon, with a mark of its creature.
void charm(const CellCanvas& c, int col, uint32_t mark) {
  const int row = 3;
  for (int x = 4; x <= 11; ++x) c.put(col, row, x, 2 + std::abs(x - 8) / 2, kWoodDark);
  c.disc(col, row, 8, 9.5, 4.5, kGold);
  c.disc(col, row, 8, 9.5, 3, kGoldDark);
  c.disc(col, row, 8, 9.5, 2, mark);
  outline(c, col, row);
}

// The familiar post: a wooden pole with a sign showing a paw.
void post(const CellCanvas& c) {
  const int col = 3, row = 3;
  c.rect(col, row, 7, 5, 8, 15, kWood);
  c.rect(col, row, 2, 1, 13, 6, kWood);
  c.rect(col, row, 3, 2, 12, 5, kFurLight);
  c.disc(col, row, 7.5, 4, 1.2, kFurDark);
  c.put(col, row, 5, 2, kFurDark);
  c.put(col, row, 7, 2, kFurDark);
  c.put(col, row, 9, 2, kFurDark);
  c.rect(col, row, 6, 15, 9, 15, kWoodDark);
  outline(c, col, row);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/familiar_tiles.png";
  CellCanvas s{rt::make<BitmapData>(160, 64, true, 0), 16, 16};
  // The pup.
  pup(s, 0, 0, false, 0);
  pup(s, 1, 0, false, 1);
  pup(s, 2, 1, false, 0);
  pup(s, 3, 0, false, 1);
  pup(s, 4, 2, false, 0);
  pup(s, 5, 0, false, 1);
  pup(s, 6, 3, false, 0);
  pup(s, 7, 3, false, 1);
  pup(s, 8, 0, true, 0);
  pup(s, 9, 1, true, 0);
  // The moth.
  moth(s, 0, 0, false, false);
  moth(s, 1, 2, false, false);
  moth(s, 2, 1, false, false);
  moth(s, 3, 2, false, false);
  moth(s, 4, 3, false, false);
  moth(s, 5, 2, false, false);
  moth(s, 6, 1, true, false);
  moth(s, 7, 3, true, false);
  moth(s, 8, 2, false, true);
  moth(s, 9, 3, false, true);
  // The eel.
  eel(s, 0, 0, false);
  eel(s, 1, 1, false);
  eel(s, 2, 0, false);
  eel(s, 3, 1, false);
  eel(s, 4, 2, false);
  eel(s, 5, 3, false);
  eel(s, 6, 0, true);
  eel(s, 7, 1, true);
  eel(s, 8, 0, false);
  eel(s, 9, 2, false);
  // The charms and the post.
  charm(s, 0, kFur);
  charm(s, 1, kWing);
  charm(s, 2, kEel);
  post(s);
  return writePngFile(s.bmp, out);
}
