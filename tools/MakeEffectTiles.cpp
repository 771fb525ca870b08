// Writes the pictures of world effects, drawn from fixed shapes so the files
// are the same on every run:
//   effect_tiles.png, cells of 32 x 32 (192 x 64):
//     row 0: 0-5 a short splash of blood, six frames: drops burst from the
//            centre, spread and fall, and fade
//     row 1: 0 the item bubble (a white speech bubble with a dark rim and a
//            tail at the bottom left; an icon sits at (3, 3) inside it),
//            1 the clock face (a disc with twelve marks), 2 the clock hand
//            (pointing up from the centre), 3 the clock's centre cap
//   blood_tall.png, cells of 32 x 64 (128 x 64): a tall spray of blood for big
//            bodies, four frames
//
//   MakeEffectTiles [folder]     (default data/core/tiles)
//
// Built by the CMake target make_effect_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_effect_tiles && build/debug/make_effect_tiles

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

// Drops of blood for frame f of n: d drops on fixed directions leave the
// point (cx0, cy0) of the cell, travel outward and fall, shrinking.
void splash(const CellCanvas& k, int cx, int cy, int f, int n, double cx0, double cy0, double reach, double fall,
            int drops) {
  const double t = (f + 1.0) / n;
  const int alpha = static_cast<int>(255 * (1 - 0.6 * t * t));
  for (int i = 0; i < drops; ++i) {
    const double a = i * 2.399963 + 0.3;  // golden angle: spread evenly, no pattern
    const double speed = 0.55 + 0.45 * std::fmod(i * 0.618034, 1.0);
    const double px = cx0 + std::cos(a) * reach * speed * t;
    const double py = cy0 + std::sin(a) * reach * speed * t * 0.8 + fall * t * t;
    const double r = 2.6 * (1 - 0.55 * t) * (0.7 + 0.3 * speed);
    for (int y = 0; y < k.cellH; ++y)
      for (int x = 0; x < k.cellW; ++x) {
        const double dx = x + 0.5 - px, dy = y + 0.5 - py;
        if (dx * dx + dy * dy > r * r) continue;
        const int shade = 150 + static_cast<int>(60 * (1 - t)) - (dx + dy > 0 ? 40 : 0);
        k.put(cx, cy, x, y, argb(alpha, shade, 12, 18));
      }
  }
}

void bubble(const CellCanvas& k, int cx, int cy) {
  const uint32_t rim = argb(255, 40, 40, 52), fill = argb(255, 250, 250, 245);
  k.rect(cx, cy, 1, 0, 20, 21, rim);
  k.rect(cx, cy, 0, 1, 21, 20, rim);
  k.rect(cx, cy, 1, 1, 20, 20, fill);
  for (int d = 0; d < 4; ++d) {  // the tail
    k.rect(cx, cy, 3, 21 + d, 7 - d, 21 + d, rim);
    if (d < 3) k.rect(cx, cy, 4, 21 + d, 6 - d, 21 + d, fill);
  }
}

void face(const CellCanvas& k, int cx, int cy) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double r = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
      if (r > 11) continue;
      k.put(cx, cy, x, y, r > 9.8 ? argb(255, 90, 60, 30) : argb(255, 235, 225, 190));
    }
  for (int h = 0; h < 12; ++h) {
    const double a = h * M_PI / 6;
    const int mx = static_cast<int>(std::floor(16 + std::sin(a) * 8.2));
    const int my = static_cast<int>(std::floor(16 - std::cos(a) * 8.2));
    k.put(cx, cy, mx, my, argb(255, 60, 50, 40));
  }
}

void handPicture(const CellCanvas& k, int cx, int cy) {
  k.rect(cx, cy, 15, 8, 16, 16, argb(255, 30, 30, 40));
  k.put(cx, cy, 15, 7, argb(255, 30, 30, 40));
}

void cap(const CellCanvas& k, int cx, int cy) {
  k.rect(cx, cy, 15, 15, 16, 16, argb(255, 200, 160, 40));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/tiles";
  const CellCanvas fx{rt::make<platform::display::BitmapData>(192, 64, true, 0), 32, 32};
  for (int f = 0; f < 6; ++f) splash(fx, f, 0, f, 6, 16, 14, 13, 6, 9);
  bubble(fx, 0, 1);
  face(fx, 1, 1);
  handPicture(fx, 2, 1);
  cap(fx, 3, 1);
  const CellCanvas tall{rt::make<platform::display::BitmapData>(128, 64, true, 0), 32, 64};
  for (int f = 0; f < 4; ++f) splash(tall, f, 0, f, 4, 16, 22, 15, 30, 14);
  if (int rc = writePngFile(fx.bmp, (folder + "/effect_tiles.png").c_str())) return rc;
  return writePngFile(tall.bmp, (folder + "/blood_tall.png").c_str());
}
