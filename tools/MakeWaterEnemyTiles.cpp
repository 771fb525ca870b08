// Writes the art of the water creatures and the fixed hazards, drawn from
// fixed shapes so the file is the same on every run:
//   water_enemy_tiles.png, cells of 16 x 16 (496 x 16):
//     0-1   the pond pike swimming (tail up, tail down);
//     2     the pike still;
//     3-4   the pike biting (jaw open, jaw shut);
//     5     the pike struck;
//     6     the lily toad sitting on its pad;
//     7-8   the toad paddling (two frames);
//     9-10  the toad spitting (cheeks full, mouth open);
//     11    the toad struck;
//     12-13 the drift jelly pulsing (bell open, bell shut);
//     14    the jelly struck;
//     15-16 the jelly stinging (tendrils out, tendrils lit);
//     17    the snap vine closed against its wall;
//     18-19 the vine snapping (jaws opening, jaws shut far out);
//     20    the vine struck;
//     21    the spine mound flat;
//     22-23 the mound raising its spines (half, full);
//     24    the toad's spit in flight;
//     25    the jelly's sting spark;
//     26-30 what they leave: a pike scale, a blob of toad slime, a drop of
//           jelly gel, a vine thorn, a mound spine.
//
//   MakeWaterEnemyTiles [water_enemy_tiles.png]   (default data/core/tiles/water_enemy_tiles.png)
//
// Built by the CMake target make_water_enemy_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_water_enemy_tiles && build/debug/make_water_enemy_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kS = 16, kCells = 31;

const uint32_t kPike = argb(255, 90, 120, 80), kBelly = argb(255, 190, 200, 150), kEye = argb(255, 15, 15, 15);
const uint32_t kFin = argb(255, 60, 90, 60), kTooth = argb(255, 240, 240, 230), kHurt = argb(255, 230, 90, 80);
const uint32_t kToad = argb(255, 120, 150, 60), kPad = argb(255, 50, 130, 60), kSpit = argb(230, 170, 210, 120);
const uint32_t kBell = argb(170, 200, 150, 230), kBellRim = argb(220, 170, 110, 210), kTendril = argb(200, 220, 180, 240);
const uint32_t kSpark = argb(255, 255, 250, 170), kVine = argb(255, 60, 110, 40), kLeaf = argb(255, 90, 160, 60);
const uint32_t kJaw = argb(255, 150, 40, 60), kMound = argb(255, 120, 95, 70), kSpine = argb(255, 215, 205, 180);

// The pike, nose to the left (the pictures face left), its tail flicked up
// (`tail` -1), level (0) or down (1) and its jaw open by `jaw` pixels.
void pike(const CellStrip& c, int cell, int tail, int jaw, uint32_t body) {
  c.sheet.ellipse(cell, 0, 7.5, 9.5, 5.5, 2.5, body);
  c.sheet.ellipse(cell, 0, 7.5, 10.5, 4.5, 1.2, kBelly);
  c.rect(cell, 12, 8 + tail, 14, 11 + tail, kFin);
  c.rect(cell, 6, 6, 8, 7, kFin);
  c.put(cell, 4, 8, kEye);
  if (jaw > 0) {
    c.rect(cell, 1, 10, 3, 10 + jaw, argb(0, 0, 0, 0));
    c.put(cell, 2, 9, kTooth);
    c.put(cell, 2, 10 + jaw, kTooth);
  }
}

// The toad on its lily pad, bobbing by `lift`, its cheeks puffed with
// `puff` and its mouth open with `open`.
void toad(const CellStrip& c, int cell, int lift, int puff, bool open, uint32_t body) {
  c.sheet.ellipse(cell, 0, 8, 14.5, 7.5, 1.5, kPad);
  c.sheet.ellipse(cell, 0, 8, 11.5 - lift, 4.5 + puff, 3, body);
  c.put(cell, 5, 8 - lift, kEye);
  c.put(cell, 9, 8 - lift, kEye);
  if (open) c.rect(cell, 2, 11 - lift, 4, 11 - lift, kJaw);
}

// The jelly's bell, open (wide) or shut (narrow), with its tendrils reaching
// `reach` pixels below it in `tendril` colour.
void jelly(const CellStrip& c, int cell, bool wide, int reach, uint32_t tendril, uint32_t bell) {
  const double rx = wide ? 6.0 : 4.5;
  c.sheet.ellipse(cell, 0, 8, 6, rx, 4, bell);
  c.rect(cell, static_cast<int>(8 - rx), 8, static_cast<int>(7 + rx), 8, kBellRim);
  for (int x = 5; x <= 11; x += 2)
    for (int y = 9; y < 9 + reach && y < kS; ++y) c.put(cell, x + (y % 2), y, tendril);
}

// The vine rooted in the wall on the right (it faces left), its jaw head
// `out` pixels from the wall and open by `open`.
void vine(const CellStrip& c, int cell, int out, int open, uint32_t jaw) {
  c.rect(cell, 14, 2, 15, 13, kVine);
  const int head = 13 - out;
  c.rect(cell, head + 2, 7, 13, 8, kVine);
  c.put(cell, head + 4, 6, kLeaf);
  c.put(cell, head + 6, 9, kLeaf);
  c.rect(cell, head - 1, 7 - open, head + 2, 7 - open, jaw);
  c.rect(cell, head - 1, 8 + open, head + 2, 8 + open, jaw);
  if (open > 0) c.put(cell, head, 8, kTooth);
}

// The mound with its spines `height` pixels tall.
void mound(const CellStrip& c, int cell, int height, uint32_t body) {
  c.sheet.ellipse(cell, 0, 8, 15, 7, 3.5, body);
  for (int x = 3; x <= 13; x += 2)
    for (int h = 0; h < height; ++h) c.put(cell, x, 11 - h - (x == 7 || x == 9 ? 1 : 0), kSpine);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/water_enemy_tiles.png";
  CellStrip t{rt::make<BitmapData>(kS * kCells, kS, true, 0), kS, kS};
  pike(t, 0, -1, 0, kPike);
  pike(t, 1, 1, 0, kPike);
  pike(t, 2, 0, 0, kPike);
  pike(t, 3, 0, 2, kPike);
  pike(t, 4, 0, 0, kPike);
  pike(t, 5, 0, 1, kHurt);
  toad(t, 6, 0, 0, false, kToad);
  toad(t, 7, 1, 0, false, kToad);
  toad(t, 8, 0, 0, false, kToad);
  toad(t, 9, 0, 1, false, kToad);
  toad(t, 10, 0, 0, true, kToad);
  toad(t, 11, 0, 0, true, kHurt);
  jelly(t, 12, true, 5, kTendril, kBell);
  jelly(t, 13, false, 7, kTendril, kBell);
  jelly(t, 14, true, 4, kTendril, kHurt);
  jelly(t, 15, true, 7, kTendril, kBell);
  jelly(t, 16, true, 7, kSpark, kBell);
  vine(t, 17, 2, 0, kJaw);
  vine(t, 18, 6, 2, kJaw);
  vine(t, 19, 11, 0, kJaw);
  vine(t, 20, 4, 1, kHurt);
  mound(t, 21, 0, kMound);
  mound(t, 22, 2, kMound);
  mound(t, 23, 5, kMound);
  t.disc(24, 8, 8, 2, kSpit);
  t.disc(25, 8, 8, 1, kSpark);
  t.put(25, 8, 5, kSpark);
  t.put(25, 8, 11, kSpark);
  t.put(25, 5, 8, kSpark);
  t.put(25, 11, 8, kSpark);
  t.sheet.ellipse(26, 0, 8, 8, 4, 5, kPike);
  t.sheet.ellipse(26, 0, 7, 7, 2, 3, kBelly);
  t.sheet.ellipse(27, 0, 8, 10, 5, 3, kSpit);
  t.disc(27, 6, 9, 1, argb(255, 220, 240, 190));
  t.sheet.ellipse(28, 0, 8, 9, 3.5, 4.5, kBell);
  t.put(28, 7, 7, argb(255, 240, 225, 255));
  for (int i = 0; i < 9; ++i) t.put(29, 4 + i, 12 - i, kVine);
  t.rect(29, 11, 3, 12, 4, kJaw);
  for (int i = 0; i < 10; ++i) t.rect(30, 7, 3 + i, 7 + (i > 5 ? 1 : 0), 3 + i, kSpine);
  return writePngFile(t.sheet.bmp, out);
}
