// Writes the pictures of shots: two rows of eight 16 x 16 cells (128 x 32),
// drawn from fixed shapes so the file is the same on every run. Every shot
// faces left (the flying sprite mirrors it for shots to the right):
//   row 0: 0-2 three pebbles (the variants a sling picks from: round, flat,
//          pointed), 3 an arrow (a wooden shaft, a grey head on the left, red
//          fletching on the right), 4 a glowing orb (a white core in a
//          yellow halo that fades out)
//   row 1: 0-3 a spark, four frames: a bright star that turns and pulses
//
//   MakeShotTiles [out.png]     (default data/core/tiles/shot_tiles.png)
//
// Built by the CMake target make_shot_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_shot_tiles && build/debug/make_shot_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

// A stone of half widths rx, ry at the cell's centre, lit from the top left;
// `point` stretches its left end into a tip.
void pebble(const CellCanvas& k, int cx, double rx, double ry, double point, int shade) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      double dx = (x + 0.5 - 8) / rx;
      const double dy = (y + 0.5 - 8) / ry;
      if (dx < 0) dx *= 1 - point * 0.5;
      const double r = dx * dx + dy * dy;
      if (r > 1) continue;
      const int v = std::max(50, std::min(210, shade + static_cast<int>(45 * (-dx - dy) / 2)));
      k.put(cx, 0, x, y, argb(255, v, v - 6, v - 14));
    }
}

void arrow(const CellCanvas& k, int cx) {
  k.rect(cx, 0, 3, 7, 13, 8, argb(255, 150, 105, 60));  // the shaft
  for (int d = 0; d <= 2; ++d) k.rect(cx, 0, 1 + d, 7 - d, 1 + d, 8 + d, argb(255, 170, 175, 185));  // the head
  k.rect(cx, 0, 0, 7, 0, 8, argb(255, 220, 225, 235));
  for (int d = 0; d <= 2; ++d) {  // the fletching
    k.put(cx, 0, 12 + d, 6 - d, argb(255, 200, 40, 40));
    k.put(cx, 0, 12 + d, 9 + d, argb(255, 200, 40, 40));
  }
}

void orb(const CellCanvas& k, int cx) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const double r = std::hypot(x + 0.5 - 8, y + 0.5 - 8);
      if (r > 7.5) continue;
      if (r <= 2.5) {
        k.put(cx, 0, x, y, argb(255, 255, 255, 255));
        continue;
      }
      const int alpha = static_cast<int>(255 * (7.5 - r) / 5);
      k.put(cx, 0, x, y, argb(alpha, 255, 230, 90));
    }
}

// A four-pointed star turned by `turn` quarter steps, its arms `arm` long.
void spark(const CellCanvas& k, int cx, int frame) {
  const double turn = frame * M_PI / 8;
  const double arm = 4.5 + (frame % 2 == 0 ? 2 : 0.5);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const double dx = x + 0.5 - 8, dy = y + 0.5 - 8;
      const double a = std::atan2(dy, dx) - turn;
      const double r = std::hypot(dx, dy);
      const double reach = 1.5 + (arm - 1.5) * std::pow(std::fabs(std::cos(2 * a)), 6);
      if (r > reach) continue;
      const int heat = static_cast<int>(255 - 120 * r / arm);
      k.put(cx, 1, x, y, argb(255, 255, heat, heat / 3));
    }
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/shot_tiles.png";
  const CellCanvas k{rt::make<platform::display::BitmapData>(128, 32, true, 0), 16, 16};
  pebble(k, 0, 3.5, 3.5, 0, 130);
  pebble(k, 1, 4.5, 2.5, 0, 120);
  pebble(k, 2, 4.5, 3, 0.9, 140);
  arrow(k, 3);
  orb(k, 4);
  for (int f = 0; f < 4; ++f) spark(k, f, f);
  return writePngFile(k.bmp, out);
}
