// Writes the core data's power art, drawn from fixed shapes so the files are
// the same on every run:
//   power_tiles.png: two rows of eight 64 x 48 cells (512 x 96)
//     row 0: 0-1 the power plant burning (a brick furnace, the fire in its
//            mouth flickering), 2 the plant cold, 3-4 the pole fed (a wooden
//            pole with a cross arm, its lamp green, blinking), 5 the pole
//            without a plant (red lamp), 6 the lamp dark, 7 the lamp lit
//     row 1: 0 the adult dragon standing, 1-2 hovering with its mouth open
//            (wings up, then down), 3-4 asleep (curled up, breathing)
//   power_fire.png: eight 8 x 8 cells (64 x 8), a flame growing and fading
//
//   MakePowerTiles [tiles.png [fire.png]]
//     (defaults data/core/tiles/power_tiles.png and data/core/tiles/power_fire.png)
//
// Built by the CMake target make_power_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_power_tiles && build/debug/make_power_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

// The furnace: a brick body with a chimney; its mouth glows when burning.
void plant(const CellCanvas& k, int cx, int flame) {
  const uint32_t brick = argb(255, 150, 70, 50), mortar = argb(255, 90, 50, 40);
  k.rect(cx, 0, 4, 12, 59, 47, brick);
  for (int y = 12; y <= 47; y += 6) k.rect(cx, 0, 4, y, 59, y, mortar);
  for (int y = 12; y < 47; y += 6)
    for (int x = 4 + ((y / 6) % 2) * 6; x <= 59; x += 12) k.rect(cx, 0, x, y, x, y + 5, mortar);
  k.rect(cx, 0, 44, 0, 53, 11, argb(255, 110, 60, 45));  // chimney
  k.rect(cx, 0, 20, 24, 43, 41, argb(255, 25, 20, 20));  // the mouth
  if (flame < 0) return;
  for (int y = 24; y <= 41; ++y)
    for (int x = 20; x <= 43; ++x) {
      const double wave = std::sin(x * 0.7 + flame * 2.1) * 3;
      if (y < 30 + wave) continue;
      const int heat = 255 - (41 - y) * 8;
      k.put(cx, 0, x, y, argb(255, 255, heat, 40 + flame * 30));
    }
  k.rect(cx, 0, 46, 1 - flame, 51, 3 - flame, argb(200, 180, 180, 185));  // smoke
}

// The pole: a post with a cross arm and a lamp at its top.
void pole(const CellCanvas& k, int cx, uint32_t lamp) {
  const uint32_t wood = argb(255, 120, 85, 50);
  k.rect(cx, 0, 30, 4, 33, 47, wood);
  k.rect(cx, 0, 22, 6, 41, 8, wood);
  k.rect(cx, 0, 23, 3, 24, 5, argb(255, 220, 220, 230));  // insulators
  k.rect(cx, 0, 39, 3, 40, 5, argb(255, 220, 220, 230));
  k.rect(cx, 0, 30, 0, 33, 3, lamp);
}

// The lamp: a post and a glass head, dark or lit.
void lamp(const CellCanvas& k, int cx, bool lit) {
  k.rect(cx, 0, 31, 24, 32, 47, argb(255, 70, 70, 80));
  k.rect(cx, 0, 28, 44, 35, 47, argb(255, 70, 70, 80));
  k.ellipse(cx, 0, 32, 20, 5, 6, lit ? argb(255, 255, 240, 150) : argb(255, 80, 90, 100));
  if (lit) k.ellipse(cx, 0, 32, 20, 9, 10, argb(90, 255, 230, 120));
}

// The dragon, facing left: a green body, a head, a tail; wings by pose.
void dragon(const CellCanvas& k, int cx, int pose, int phase) {
  const uint32_t scale = argb(255, 60, 150, 70), belly = argb(255, 200, 190, 110), wing = argb(255, 40, 110, 60);
  if (pose == 2) {  // asleep: one curled body, the head on the tail
    k.ellipse(cx, 1, 32, 36, 20, 10 + phase, scale);
    k.ellipse(cx, 1, 32, 40, 14, 5, belly);
    k.ellipse(cx, 1, 14, 38, 7, 5, scale);
    k.rect(cx, 1, 10, 37, 13, 37, argb(255, 20, 20, 20));  // closed eye
    k.rect(cx, 1, 40 + phase * 2, 18, 42 + phase * 2, 20, argb(255, 230, 230, 240));  // a breath
    return;
  }
  const int lift = pose == 1 ? 6 : 0;
  k.ellipse(cx, 1, 34, 30 - lift, 16, 9, scale);  // body
  k.ellipse(cx, 1, 34, 33 - lift, 11, 4, belly);
  k.ellipse(cx, 1, 54, 34 - lift, 8, 3, scale);   // tail
  k.ellipse(cx, 1, 14, 22 - lift, 7, 6, scale);   // head
  k.rect(cx, 1, 11, 20 - lift, 12, 21 - lift, argb(255, 250, 220, 40));  // eye
  if (pose == 1) k.rect(cx, 1, 6, 25 - lift, 10, 27 - lift, argb(255, 200, 40, 30));  // open mouth
  // Wings: up in phase 0, down in phase 1 (standing: folded).
  const int tip = pose == 0 ? 20 : phase == 0 ? 2 : 30;
  for (int x = 26; x <= 46; ++x) {
    const int top = tip + (46 - x) * (24 - lift - tip) / 20;
    const int y0 = std::min(top, 24 - lift), y1 = std::max(top, 24 - lift);
    k.rect(cx, 1, x, y0, x, y1, wing);
  }
  if (pose == 0) {
    k.rect(cx, 1, 24, 38, 26, 47, scale);  // legs
    k.rect(cx, 1, 40, 38, 42, 47, scale);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* tilesOut = argc > 1 ? argv[1] : "data/core/tiles/power_tiles.png";
  const char* fireOut = argc > 2 ? argv[2] : "data/core/tiles/power_fire.png";
  CellCanvas k{rt::make<platform::display::BitmapData>(8 * kW, 2 * kH, true, 0), kW, kH};
  plant(k, 0, 0);
  plant(k, 1, 1);
  plant(k, 2, -1);
  pole(k, 3, argb(255, 60, 220, 80));
  pole(k, 4, argb(255, 30, 110, 40));
  pole(k, 5, argb(255, 220, 40, 40));
  lamp(k, 6, false);
  lamp(k, 7, true);
  dragon(k, 0, 0, 0);
  dragon(k, 1, 1, 0);
  dragon(k, 2, 1, 1);
  dragon(k, 3, 2, 0);
  dragon(k, 4, 2, 1);
  if (int rc = writePngFile(k.bmp, tilesOut)) return rc;

  CellCanvas f{rt::make<platform::display::BitmapData>(64, 8, true, 0), 8, 8};
  for (int i = 0; i < 8; ++i) {
    const double size = 1.5 + (i < 4 ? i : 7 - i) * 0.6;
    const int alpha = 255 - i * 20;
    f.ellipse(i, 0, 4, 4.5, size, size + 0.8, argb(alpha, 255, 120, 40));
    f.ellipse(i, 0, 4, 5, size * 0.5, size * 0.6, argb(alpha, 255, 230, 120));
  }
  return writePngFile(f.bmp, fireOut);
}
