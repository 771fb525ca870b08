// Writes the core data's bush and tree art, drawn from fixed shapes so the
// file is the same on every run:
//
// data/core/tiles/plant_tiles.png: three rows of eight 32 x 48 cells
// (256 x 144), one row per plant (berry bush, oak, pine), each drawn
// standing on the bottom centre of its cell:
//   0-3 the grow frames, from a sprout to the full plant
//   4   the ripe plant (the bush with its berries, the tree full grown)
//   5-6 the bush's harvest (shaken, then picked bare); the trees' stump
//       and the stump with a fresh shoot
//
//   MakePlantTiles [tiles.png]
//
// Built by the CMake target make_plant_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_plant_tiles && build/debug/make_plant_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

constexpr int kW = 32, kH = 48;

const uint32_t kLeaf = argb(255, 64, 140, 58), kLeafLight = argb(255, 96, 172, 72),
               kLeafDark = argb(255, 40, 104, 44), kBerry = argb(255, 196, 40, 70), kBerryLight = argb(255, 236, 96, 120),
               kBark = argb(255, 112, 78, 48), kBarkDark = argb(255, 80, 54, 34), kNeedle = argb(255, 34, 96, 64),
               kNeedleLight = argb(255, 52, 128, 84), kWood = argb(255, 214, 176, 120);

// A triangle standing on row `base`, `half` wide at its foot, `height` tall.
void cone(const CellCanvas& c, int cx, int cy, double mx, int base, double half, int height, uint32_t colour) {
  for (int i = 0; i < height; ++i) {
    const double w = half * (height - i) / height;
    for (int x = static_cast<int>(std::floor(mx - w)); x <= static_cast<int>(std::ceil(mx + w)) - 1; ++x)
      c.put(cx, cy, x, base - i, colour);
  }
}

// The berry bush: a mound of leaves of radius r; ripe ones carry berries;
// `shake` moves the top sideways.
void bush(const CellCanvas& c, int cx, int cy, double r, bool berries, int shake, bool bare) {
  if (r <= 0) return;
  c.rect(cx, cy, 15, 47 - static_cast<int>(r * 0.6), 16, 47, kBarkDark);
  c.disc(cx, cy, 16 + shake, 48 - r, r, bare ? kLeafDark : kLeaf);
  c.disc(cx, cy, 14 + shake, 46 - r, r * 0.45, bare ? kLeaf : kLeafLight);
  if (!berries) return;
  for (int i = 0; i < 7; ++i) {
    const double a = i * 0.9;
    const int x = static_cast<int>(std::lround(16 + shake + std::cos(a) * r * 0.6));
    const int y = static_cast<int>(std::lround(48 - r + std::sin(a) * r * 0.55));
    c.put(cx, cy, x, y, kBerry);
    c.put(cx, cy, x + 1, y, kBerry);
    c.put(cx, cy, x, y - 1, kBerryLight);
  }
}

// A trunk `height` tall and `width` wide standing on the bottom row.
void trunk(const CellCanvas& c, int cx, int cy, int height, int width) {
  const int x0 = 16 - width / 2;
  c.rect(cx, cy, x0, 48 - height, x0 + width - 1, 47, kBark);
  for (int y = 48 - height; y < 48; y += 3) c.put(cx, cy, x0, y, kBarkDark);
}

// The oak: a trunk and a round crown of radius r.
void oak(const CellCanvas& c, int cx, int cy, int stem, double r) {
  trunk(c, cx, cy, stem + static_cast<int>(r), r > 8 ? 4 : 2);
  const double top = 48 - stem - r;
  c.disc(cx, cy, 16, top, r, kLeafDark);
  c.disc(cx, cy, 14, top - r * 0.2, r * 0.8, kLeaf);
  c.disc(cx, cy, 12, top - r * 0.4, r * 0.35, kLeafLight);
}

// The pine: a trunk under a cone of `tiers` stacked triangles.
void pine(const CellCanvas& c, int cx, int cy, int height, double half) {
  trunk(c, cx, cy, height / 3 + 2, height > 24 ? 4 : 2);
  const int tiers = height > 12 ? 3 : 1;
  for (int t = 0; t < tiers; ++t) {
    const int base = 47 - height / 4 - t * height / (tiers + 1);
    cone(c, cx, cy, 16, base, half * (1.0 - 0.25 * t), height / 2, t % 2 ? kNeedleLight : kNeedle);
  }
}

void stump(const CellCanvas& c, int cx, int cy, bool shoot, uint32_t leaf) {
  c.rect(cx, cy, 12, 42, 19, 47, kBark);
  c.rect(cx, cy, 13, 42, 18, 42, kWood);
  if (shoot) {
    c.rect(cx, cy, 20, 39, 20, 44, kLeafDark);
    c.put(cx, cy, 21, 39, leaf);
    c.put(cx, cy, 19, 40, leaf);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/plant_tiles.png";
  CellCanvas c{rt::make<platform::display::BitmapData>(8 * kW, 3 * kH, true, 0), kW, kH};
  // Row 0: the berry bush.
  const double bushR[] = {2, 4, 6, 8};
  for (int f = 0; f < 4; ++f) bush(c, f, 0, bushR[f], false, 0, false);
  bush(c, 4, 0, 8, true, 0, false);
  bush(c, 5, 0, 8, true, 1, false);
  bush(c, 6, 0, 7, false, 0, true);
  // Row 1: the oak.
  const int oakStem[] = {3, 6, 10, 14};
  const double oakR[] = {2, 4.5, 7, 10};
  for (int f = 0; f < 4; ++f) oak(c, f, 1, oakStem[f], oakR[f]);
  oak(c, 4, 1, 16, 13);
  stump(c, 5, 1, false, kLeaf);
  stump(c, 6, 1, true, kLeafLight);
  // Row 2: the pine.
  const int pineH[] = {6, 14, 24, 34};
  const double pineHalf[] = {2, 4, 7, 10};
  for (int f = 0; f < 4; ++f) pine(c, f, 2, pineH[f], pineHalf[f]);
  pine(c, 4, 2, 44, 13);
  stump(c, 5, 2, false, kNeedle);
  stump(c, 6, 2, true, kNeedleLight);
  return writePngFile(c.bmp, out);
}
