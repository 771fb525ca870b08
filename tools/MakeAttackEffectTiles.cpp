// Writes the pictures of the effects shown where an attack lands, drawn from
// fixed shapes so the file is the same on every run:
//   attack_effect_tiles.png, cells of 32 x 32 (128 x 96), four frames a row:
//     row 0: a slash, a pale arc sweeping down across the cell and fading
//     row 1: a spark, a yellow star bursting from the centre and shrinking
//     row 2: a zap, a blue crackle of short bolts around the centre, flickering
//
//   MakeAttackEffectTiles [folder]     (default data/core/tiles)
//
// Built by the CMake target make_attack_effect_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_attack_effect_tiles && build/debug/make_attack_effect_tiles

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Frame f of 4: an arc of radius 11 about the cell centre, from -60 degrees
// to the frame's sweep end, thick at its head, fading as it goes.
void slash(const CellCanvas& k, int f) {
  const double end = -60 + 55 * (f + 1);
  const int alpha = 255 - 50 * f;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
      const double r = std::hypot(dx, dy);
      const double a = std::atan2(dy, dx) * 180 / kPi;
      if (a < -60 || a > end) continue;
      const double head = (a + 60) / (end + 60);  // 0 at the tail, 1 at the head
      const double width = 0.8 + 2.2 * head;
      if (std::fabs(r - 11) > width) continue;
      const int shade = 180 + static_cast<int>(70 * head);
      k.put(f, 0, x, y, argb(static_cast<int>(alpha * (0.4 + 0.6 * head)), shade, shade, 255));
    }
}

// Frame f of 4: eight rays from the centre, long at first, then shorter and paler.
void spark(const CellCanvas& k, int f) {
  const double len = 13 - 2.5 * f;
  const int alpha = 255 - 55 * f;
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4 + (f % 2) * kPi / 8;
    for (double s = 0; s < len; s += 0.5) {
      const int x = static_cast<int>(std::floor(16 + std::cos(a) * s));
      const int y = static_cast<int>(std::floor(16 + std::sin(a) * s));
      if (x < 0 || y < 0 || x >= 32 || y >= 32) continue;
      k.put(f, 1, x, y, argb(alpha, 255, 230 - static_cast<int>(8 * s), 60));
    }
  }
  k.rect(f, 1, 15, 15, 16, 16, argb(alpha, 255, 255, 220));
}

// Frame f of 4: five bolts of three segments each, turned by the frame.
void zap(const CellCanvas& k, int f) {
  const int alpha = f % 2 ? 170 : 255;
  for (int i = 0; i < 5; ++i) {
    double a = i * 2 * kPi / 5 + f * 0.7;
    double px = 16, py = 16;
    for (int seg = 0; seg < 3; ++seg) {
      const double step = 4.0;
      const double qa = a + ((seg + i + f) % 2 ? 0.6 : -0.6);
      for (double s = 0; s < step; s += 0.5) {
        const int x = static_cast<int>(std::floor(px + std::cos(qa) * s));
        const int y = static_cast<int>(std::floor(py + std::sin(qa) * s));
        if (x < 0 || y < 0 || x >= 32 || y >= 32) continue;
        k.put(f, 2, x, y, argb(alpha, 150, 210, 255));
      }
      px += std::cos(qa) * step;
      py += std::sin(qa) * step;
      a = qa;
    }
  }
  k.rect(f, 2, 15, 15, 16, 16, argb(255, 235, 245, 255));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/tiles";
  const CellCanvas fx{rt::make<platform::display::BitmapData>(128, 96, true, 0), 32, 32};
  for (int f = 0; f < 4; ++f) {
    slash(fx, f);
    spark(fx, f);
    zap(fx, f);
  }
  return writePngFile(fx.bmp, (folder + "/attack_effect_tiles.png").c_str());
}
