// Writes the dragon's art, drawn from fixed shapes so the files are the same
// on every run:
//   dragon_tiles.png, cells of 48 x 32 (624 x 32), the dragon facing left:
//     0-1   asleep, curled up (breathing: two frames);
//     2-3   standing (idle, two frames);
//     4-5   hovering, wings up and down;
//     6-7   roaring, jaws opening wide;
//     8     hit at home;       9  hit while hovering;
//     10    listening, head raised;
//     11-12 breathing fire, jaws open with a glow.
//   dragon_fire.png, cells of 16 x 16 (32 x 16): the breath's fireball, two
//     frames of its flicker.
//
//   MakeDragonTiles [dragon_tiles.png [dragon_fire.png]]
//     (defaults data/core/tiles/dragon_tiles.png, data/core/tiles/dragon_fire.png)
//
// Built by the CMake target make_dragon_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_dragon_tiles && build/debug/make_dragon_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kW = 48, kH = 32, kCells = 13;

const uint32_t kScale = argb(255, 170, 40, 30), kDark = argb(255, 110, 25, 20), kBelly = argb(255, 225, 150, 70);
const uint32_t kWing = argb(255, 130, 30, 45), kHorn = argb(255, 235, 220, 190), kEye = argb(255, 255, 230, 60);
const uint32_t kFire = argb(255, 255, 170, 40), kFireCore = argb(255, 255, 240, 150), kSmoke = argb(160, 90, 80, 80);

// The body: a belly ellipse, legs unless it flies, a tail to the right.
void body(const CellCanvas& c, int cell, int lift, bool legs) {
  c.ellipse(cell, 0, 26, 21 - lift, 12, 7, kScale);
  c.ellipse(cell, 0, 25, 24 - lift, 9, 3, kBelly);
  for (int i = 0; i < 10; ++i) c.pixelDisc(cell, 0, 37 + i, 22 - lift - i / 3, i < 6 ? 2 : 1, kDark);
  if (legs) {
    c.rect(cell, 0, 18, 26 - lift, 20, 31, kDark);
    c.rect(cell, 0, 30, 26 - lift, 32, 31, kDark);
  }
}

// The head and neck, jaws open by `jaw` pixels, raised by `up`.
void head(const CellCanvas& c, int cell, int lift, int up, int jaw) {
  for (int i = 0; i < 6; ++i) c.pixelDisc(cell, 0, 15 - i, 17 - lift - up - i, 2, kScale);
  c.ellipse(cell, 0, 7, 10 - lift - up, 6, 3.5, kScale);
  c.rect(cell, 0, 1, 11 - lift - up, 6, 11 - lift - up + jaw, kDark);
  c.put(cell, 0, 7, 9 - lift - up, kEye);
  c.rect(cell, 0, 9, 5 - lift - up, 10, 7 - lift - up, kHorn);
}

// The wing, its tip `up` pixels above the back (negative: below).
void wing(const CellCanvas& c, int cell, int lift, int up) {
  for (int i = 0; i < 12; ++i) {
    const int y = 14 - lift - up * i / 11;
    c.rect(cell, 0, 22 + i, y, 22 + i, 16 - lift, kWing);
  }
}

void asleep(const CellCanvas& c, int cell, int breath) {
  c.ellipse(cell, 0, 24, 25, 16, 6 + breath, kScale);
  c.ellipse(cell, 0, 22, 28, 12, 2, kBelly);
  c.ellipse(cell, 0, 10, 26, 6, 3, kScale);
  c.rect(cell, 0, 6, 25, 9, 25, kDark);  // a shut eye
  for (int i = 0; i < 8; ++i) c.pixelDisc(cell, 0, 38 + i / 2, 27 - i, 1, kDark);
}

void flame(const CellCanvas& c, int cell, int lift, int len) {
  for (int i = 0; i < len; ++i) c.put(cell, 0, 0 + i % 2, 12 - lift + i / 2, kFire);
  c.pixelDisc(cell, 0, 1, 13 - lift, 1, kFireCore);
}

void fireball(const CellStrip& s, int cell, int flicker) {
  s.disc(cell, 8, 8, 6, kSmoke);
  s.disc(cell, 8 - flicker, 8, 5, kFire);
  s.disc(cell, 7 - flicker, 8 + flicker, 2, kFireCore);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/dragon_tiles.png";
  const char* fireOut = argc > 2 ? argv[2] : "data/core/tiles/dragon_fire.png";
  CellCanvas d{rt::make<BitmapData>(kW * kCells, kH, true, 0), kW, kH};
  asleep(d, 0, 0);
  asleep(d, 1, 1);
  for (int f = 0; f < 2; ++f) {  // standing
    body(d, 2 + f, f, true);
    wing(d, 2 + f, f, 2);
    head(d, 2 + f, f, 0, 0);
  }
  for (int f = 0; f < 2; ++f) {  // hovering
    body(d, 4 + f, 4, false);
    wing(d, 4 + f, 4, f == 0 ? 12 : -6);
    head(d, 4 + f, 4, 0, 0);
  }
  for (int f = 0; f < 2; ++f) {  // roaring
    body(d, 6 + f, 0, true);
    wing(d, 6 + f, 0, 8);
    head(d, 6 + f, 0, 2 + f, 2 + 2 * f);
  }
  body(d, 8, 0, true);
  wing(d, 8, 0, 0);
  head(d, 8, -2, 0, 1);
  body(d, 9, 4, false);
  wing(d, 9, 4, -4);
  head(d, 9, 2, 0, 1);
  body(d, 10, 0, true);
  wing(d, 10, 0, 2);
  head(d, 10, 0, 4, 0);
  for (int f = 0; f < 2; ++f) {  // breathing
    body(d, 11 + f, 0, true);
    wing(d, 11 + f, 0, 4);
    head(d, 11 + f, 0, 0, 3);
    flame(d, 11 + f, 0, 4 + 4 * f);
  }
  CellStrip fire{rt::make<BitmapData>(32, 16, true, 0), 16, 16};
  fireball(fire, 0, 0);
  fireball(fire, 1, 1);
  const int a = writePngFile(d.bmp, out);
  const int b = writePngFile(fire.sheet.bmp, fireOut);
  return a != 0 ? a : b;
}
