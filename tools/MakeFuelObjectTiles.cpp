// Writes the core data's tilesheet of the placed fuel burners, smelters and
// power plants: four rows of four 16 x 16 cells (64 x 64), drawn from fixed
// shapes so the file is the same on every run.
//   row 0, the camp brazier (an iron bowl on three legs):
//          0 cold (grey ash), 1-3 burning (the flames low, high, leaning)
//   row 1, the sun lantern (a glass lantern with a dark panel on its roof):
//          0 dark, 1-2 lit (the glow breathing), 3 the panel catching sun
//   row 2, the field forge (a squat clay oven with a round mouth):
//          0 cold, 1-2 working (the mouth glowing dim, then bright),
//          3 a finished bar (white-hot mouth)
//   row 3, the crank generator (a box with a flywheel and a spark gap):
//          0 still, 1-3 turning (the spokes turned a third each, a spark)
//
//   MakeFuelObjectTiles [out.png]     (default data/core/tiles/fuel_object_tiles.png)
//
// Built by the CMake target make_fuel_object_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_fuel_object_tiles && build/debug/make_fuel_object_tiles

#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

constexpr int kCell = 16;

// The brazier: a bowl on legs; flames of height `flame` (0: ash only),
// leaning by `lean` pixels at their tips.
void brazier(const CellCanvas& k, int cx, int flame, int lean) {
  const uint32_t iron = argb(255, 70, 70, 78), rim = argb(255, 110, 110, 120);
  k.rect(cx, 0, 4, 13, 4, 15, iron);  // legs
  k.rect(cx, 0, 11, 13, 11, 15, iron);
  k.rect(cx, 0, 7, 13, 8, 15, iron);
  k.rect(cx, 0, 3, 10, 12, 12, iron);  // bowl
  k.rect(cx, 0, 2, 9, 13, 9, rim);
  if (flame == 0) {
    k.rect(cx, 0, 4, 8, 11, 8, argb(255, 150, 150, 150));  // ash
    return;
  }
  for (int x = 4; x <= 11; ++x) {
    const int h = flame - std::abs(x - 7) / 2 - (x % 3 == 0 ? 1 : 0);
    for (int i = 0; i < h; ++i) {
      const int y = 8 - i, dx = lean * i / std::max(1, h);
      const int heat = 255 - i * 30;
      k.put(cx, 0, x + dx, y, argb(255, 255, std::max(60, heat), 30));
    }
  }
  k.rect(cx, 0, 6, 8, 9, 8, argb(255, 255, 240, 160));  // embers
}

// The lantern: a frame around a glass body that glows by `glow` (0 dark).
void lantern(const CellCanvas& k, int cx, int glow, bool sun) {
  const uint32_t frame = argb(255, 60, 50, 40);
  k.rect(cx, 1, 5, 3, 10, 3, argb(255, 30, 40, 90));  // the panel on its roof
  if (sun) k.rect(cx, 1, 6, 3, 8, 3, argb(255, 120, 170, 255));
  k.rect(cx, 1, 4, 4, 11, 4, frame);
  k.rect(cx, 1, 4, 14, 11, 15, frame);
  k.rect(cx, 1, 4, 5, 4, 13, frame);
  k.rect(cx, 1, 11, 5, 11, 13, frame);
  const int a = glow == 0 ? 0 : glow == 1 ? 200 : 255;
  k.rect(cx, 1, 5, 5, 10, 13, glow == 0 ? argb(255, 90, 100, 110) : argb(a, 255, 220, 120));
  if (glow > 0) k.rect(cx, 1, 7, 8, 8, 11, argb(255, 255, 250, 210));  // the wick's flame
  k.rect(cx, 1, 7, 1, 8, 2, frame);                                    // the hanging ring
}

// The forge: a clay dome with a mouth lit by `heat` (0 cold .. 3 white-hot).
void forge(const CellCanvas& k, int cx, int heat) {
  const uint32_t clay = argb(255, 160, 95, 60), dark = argb(255, 110, 60, 40);
  k.disc(cx, 2, 8, 12, 7, clay);
  k.rect(cx, 2, 1, 12, 14, 15, clay);
  k.rect(cx, 2, 1, 15, 14, 15, dark);
  k.rect(cx, 2, 10, 2, 12, 6, dark);  // the flue
  static const uint32_t mouth[] = {argb(255, 30, 20, 20), argb(255, 200, 80, 30), argb(255, 255, 150, 40),
                                   argb(255, 255, 245, 200)};
  k.disc(cx, 2, 7.5, 11.5, 3, mouth[heat]);
}

// The generator: a box with a flywheel turned by `turn` thirds; a spark when turning.
void generator(const CellCanvas& k, int cx, int turn) {
  const uint32_t box = argb(255, 80, 110, 90), edge = argb(255, 50, 70, 60), wheel = argb(255, 140, 140, 150);
  k.rect(cx, 3, 1, 8, 10, 15, box);
  k.rect(cx, 3, 1, 8, 10, 8, edge);
  k.rect(cx, 3, 1, 15, 10, 15, edge);
  k.disc(cx, 3, 12, 10, 3.6, wheel);
  k.disc(cx, 3, 12, 10, 1.2, edge);
  for (int s = 0; s < 3; ++s) {
    const double a = (s + (turn < 0 ? 0 : turn) / 3.0) * 2 * std::numbers::pi / 3;
    for (double r = 1; r <= 3.2; r += 0.5)
      k.put(cx, 3, static_cast<int>(std::floor(12 + r * std::cos(a))),
            static_cast<int>(std::floor(10 + r * std::sin(a))), edge);
  }
  k.rect(cx, 3, 3, 5, 3, 7, edge);  // the spark gap's posts
  k.rect(cx, 3, 8, 5, 8, 7, edge);
  if (turn >= 0) k.rect(cx, 3, 4 + turn, 5 + (turn % 2), 6, 5 + (turn % 2), argb(255, 190, 230, 255));
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/fuel_object_tiles.png";
  CellCanvas k{rt::make<platform::display::BitmapData>(4 * kCell, 4 * kCell, true, 0), kCell, kCell};
  brazier(k, 0, 0, 0);
  brazier(k, 1, 3, 0);
  brazier(k, 2, 5, 0);
  brazier(k, 3, 4, 2);
  lantern(k, 0, 0, false);
  lantern(k, 1, 1, false);
  lantern(k, 2, 2, false);
  lantern(k, 3, 0, true);
  for (int heat = 0; heat < 4; ++heat) forge(k, heat, heat);
  generator(k, 0, -1);
  for (int turn = 0; turn < 3; ++turn) generator(k, turn + 1, turn);
  return writePngFile(k.bmp, out);
}
