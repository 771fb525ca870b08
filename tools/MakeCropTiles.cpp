// Writes the core data's crop art, drawn from fixed shapes so the files are
// the same on every run:
//
// data/core/tiles/crop_tiles.png: three rows of eight 16 x 32 cells
// (128 x 96), one row per crop (wheat, pumpkin, moonbloom):
//   0-3 the grow frames, from a sprout to the full plant
//   4-5 the ripe plant, swaying (the looping idle)
//   6-7 the harvest: the plant cut back, then the bare soil
// Every cell has the soil strip in its bottom two rows.
//
// data/core/tiles/crop_icons.png: three rows of eight 16 x 16 icons
// (128 x 48): row 0 the seed bag (seed.ico), wheat, pumpkin, moon petal,
// eggs, milk, feather, silk; row 1 compost, chick, chicken, cow, wyrm,
// cocoon, marsh duck, marsh duckling; row 2 the marsh egg.
//
//   MakeCropTiles [tiles.png] [icons.png]
//
// Built by the CMake target make_crop_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_crop_tiles && build/debug/make_crop_tiles

#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {


const uint32_t kSoil = argb(255, 92, 62, 38), kSoilDark = argb(255, 66, 44, 28), kStem = argb(255, 70, 140, 50),
               kLeaf = argb(255, 90, 170, 60), kGold = argb(255, 222, 186, 80), kGoldDark = argb(255, 176, 140, 50),
               kOrange = argb(255, 232, 128, 36), kOrangeDark = argb(255, 190, 96, 24), kMoon = argb(255, 170, 200, 255),
               kMoonGlow = argb(120, 200, 220, 255), kWhite = argb(255, 240, 240, 232);

void soil(const CellCanvas& c, int cx, int cy) {
  c.rect(cx, cy, 0, 30, 15, 31, kSoil);
  for (int x = 1; x < 16; x += 4) c.put(cx, cy, x, 31, kSoilDark);
}

// Wheat: stalks of a height; ripe ones golden with heads, leaning by sway.
void wheat(const CellCanvas& c, int cx, int cy, int height, bool ripe, int sway) {
  soil(c, cx, cy);
  for (int s : {3, 7, 11}) {
    for (int i = 0; i < height; ++i) {
      const int x = s + (i > height / 2 ? sway : 0);
      c.put(cx, cy, x, 29 - i, ripe ? kGoldDark : kStem);
    }
    if (ripe) c.rect(cx, cy, s - 1 + sway, 29 - height - 3, s + 1 + sway, 29 - height, kGold);
    else if (height > 6) c.put(cx, cy, s + 1, 29 - height / 2, kLeaf);
  }
}

// Pumpkin: a vine with a fruit of radius r; ripe ones orange with a stalk.
void pumpkin(const CellCanvas& c, int cx, int cy, double r, bool ripe, int leaf) {
  soil(c, cx, cy);
  c.rect(cx, cy, 1, 28, 14, 29, kStem);
  c.rect(cx, cy, 2 + leaf, 25, 4 + leaf, 27, kLeaf);
  c.rect(cx, cy, 11 - leaf, 24, 13 - leaf, 27, kLeaf);
  if (r <= 0) return;
  c.disc(cx, cy, 8, 29.5 - r, r, ripe ? kOrange : argb(255, 150, 180, 70));
  if (ripe) {
    c.rect(cx, cy, 8, static_cast<int>(29 - 2 * r), 8, static_cast<int>(29 - r), kOrangeDark);
    c.rect(cx, cy, 7, static_cast<int>(28 - 2 * r), 8, static_cast<int>(29 - 2 * r), kStem);
  }
}

// Moonbloom: a stem of a height and a bud that opens; ripe ones glow.
void moonbloom(const CellCanvas& c, int cx, int cy, int height, double bloom, bool glow) {
  soil(c, cx, cy);
  for (int i = 0; i < height; ++i) c.put(cx, cy, 8, 29 - i, kStem);
  if (height > 4) c.rect(cx, cy, 9, 29 - height / 2, 10, 29 - height / 2, kLeaf);
  if (bloom <= 0) return;
  const double top = 29 - height - bloom;
  if (glow) c.disc(cx, cy, 8.5, top, bloom + 3, kMoonGlow);
  c.disc(cx, cy, 8.5, top, bloom, kMoon);
  c.put(cx, cy, 8, static_cast<int>(top), kWhite);
}

void icons(const CellCanvas& c) {
  // Row 0: seed bag, wheat, pumpkin, moon petal, eggs, milk, feather, silk.
  c.rect(0, 0, 4, 5, 11, 14, argb(255, 180, 150, 100));
  c.rect(0, 0, 5, 3, 10, 4, argb(255, 140, 110, 70));
  c.disc(0, 0, 8, 10, 2, argb(255, 90, 60, 30));
  for (int i = 0; i < 10; ++i) c.put(1, 0, 8, 15 - i, kGoldDark);
  c.rect(1, 0, 7, 2, 9, 6, kGold);
  c.disc(2, 0, 8, 9, 5.5, kOrange);
  c.rect(2, 0, 7, 2, 8, 4, kStem);
  c.disc(3, 0, 8, 8, 4.5, kMoon);
  c.disc(3, 0, 8, 8, 1.5, kWhite);
  c.disc(4, 0, 5.5, 10, 3.5, kWhite);
  c.disc(4, 0, 10.5, 9, 3.5, argb(255, 230, 210, 170));
  c.rect(5, 0, 5, 5, 10, 14, kWhite);
  c.rect(5, 0, 6, 2, 9, 4, argb(255, 120, 160, 220));
  for (int i = 0; i < 12; ++i) {
    c.put(6, 0, 3 + i, 13 - i, argb(255, 200, 200, 200));
    c.put(6, 0, 4 + i, 13 - i, kWhite);
  }
  for (int y = 3; y < 14; ++y) c.put(7, 0, 4 + (y * 3) % 8, y, argb(255, 235, 230, 250));
  // Row 1: compost, chick, chicken, cow, wyrm, cocoon.
  c.rect(0, 1, 2, 8, 13, 14, kSoilDark);
  c.disc(0, 1, 8, 9, 4, kSoil);
  c.put(0, 1, 6, 7, kLeaf);
  c.disc(1, 1, 8, 10, 4, argb(255, 250, 220, 60));
  c.put(1, 1, 12, 10, kOrange);
  c.disc(2, 1, 7, 9, 5, kWhite);
  c.rect(2, 1, 11, 4, 12, 5, argb(255, 220, 40, 40));
  c.put(2, 1, 13, 7, kOrange);
  c.rect(3, 1, 2, 5, 13, 11, kWhite);
  c.rect(3, 1, 4, 6, 6, 8, argb(255, 40, 40, 40));
  c.rect(3, 1, 3, 12, 4, 14, argb(255, 80, 80, 80));
  c.rect(3, 1, 11, 12, 12, 14, argb(255, 80, 80, 80));
  for (int x = 1; x < 15; ++x) c.put(4, 1, x, 9 + static_cast<int>(std::lround(2 * std::sin(x * 0.9))), argb(255, 150, 60, 160));
  c.disc(5, 1, 8, 8, 5, argb(255, 215, 205, 190));
  c.rect(5, 1, 8, 1, 8, 2, argb(255, 120, 100, 80));
  // The marsh duck: a brown body with a pale tail, a green head, an orange
  // bill; the duckling smaller and downy yellow-brown.
  const uint32_t bill = kOrange, eye = argb(255, 20, 20, 20);
  c.disc(6, 1, 7, 10, 4.5, argb(255, 130, 92, 60));
  c.rect(6, 1, 2, 8, 3, 9, argb(255, 200, 190, 170));
  c.rect(6, 1, 4, 13, 10, 13, argb(255, 100, 70, 46));
  c.disc(6, 1, 11, 5.5, 2.5, argb(255, 40, 110, 60));
  c.rect(6, 1, 13, 5, 14, 6, bill);
  c.put(6, 1, 11, 4, eye);
  c.disc(7, 1, 7.5, 11, 3.5, argb(255, 210, 180, 90));
  c.disc(7, 1, 10.5, 7.5, 2, argb(255, 200, 166, 80));
  c.put(7, 1, 12, 8, bill);
  c.put(7, 1, 11, 7, eye);
  // Row 2: the marsh egg, pale green with dark speckles.
  c.disc(0, 2, 8, 9, 4.5, argb(255, 190, 214, 176));
  c.rect(0, 2, 7, 4, 9, 4, argb(255, 190, 214, 176));
  for (const auto& [x, y] : {std::pair{6, 7}, std::pair{9, 9}, std::pair{7, 11}, std::pair{10, 6}})
    c.put(0, 2, x, y, argb(255, 70, 100, 60));
}

}  // namespace

int main(int argc, char** argv) {
  const char* tilesOut = argc > 1 ? argv[1] : "data/core/tiles/crop_tiles.png";
  const char* iconsOut = argc > 2 ? argv[2] : "data/core/tiles/crop_icons.png";
  CellCanvas crops{rt::make<platform::display::BitmapData>(128, 96, true, 0), 16, 32};
  for (int f = 0; f < 4; ++f) {
    wheat(crops, f, 0, 4 + 6 * f, false, 0);
    pumpkin(crops, f, 1, f * 1.8, false, 0);
    moonbloom(crops, f, 2, 4 + 4 * f, f * 0.8, false);
  }
  for (int f = 0; f < 2; ++f) {
    wheat(crops, 4 + f, 0, 22, true, f == 0 ? -1 : 1);
    pumpkin(crops, 4 + f, 1, 6, true, f);
    moonbloom(crops, 4 + f, 2, 16, 3 + f * 0.5, true);
  }
  wheat(crops, 6, 0, 3, true, 0);
  soil(crops, 7, 0);
  pumpkin(crops, 6, 1, 0, false, 0);
  soil(crops, 7, 1);
  moonbloom(crops, 6, 2, 5, 0, false);
  soil(crops, 7, 2);
  if (int rc = writePngFile(crops.bmp, tilesOut)) return rc;
  CellCanvas icon{rt::make<platform::display::BitmapData>(128, 48, true, 0), 16, 16};
  icons(icon);
  return writePngFile(icon.bmp, iconsOut);
}
