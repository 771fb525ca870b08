// Writes the core data's structure tilesheet: two rows of eight 32 x 32
// cells (256 x 64), drawn from fixed shapes so the file is the same on every
// run. The pictures are those of the pump, a small powered station:
//   row 0: 0-1 pump.idle (grey body, dark window, the gauge needle left and
//          right), 2-3 pump.on (green lamp, the wheel's spokes turned),
//          4 pump.off (red lamp), 5-6 the night body (blue, lit windows),
//          7 the night body working (green lamp)
//   row 1: 0-1 the working glow (a yellow disc, wider in frame 1), 2 the lamp's
//          light, 3-4 the hatch opening (half, then fully open), 5 a red
//          flag, 6 a brown pipe, 7 a puff of smoke
//
//   MakeStructureTiles [out.png]     (default data/core/tiles/structure_tiles.png)
//
// Built by the CMake target make_structure_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_structure_tiles && build/debug/make_structure_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/structure_tiles.png";
  auto bmp = rt::make<platform::display::BitmapData>(256, 64, true, 0);
  auto put = [&](int cx, int cy, int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x > 31 || y > 31) return;
    bmp->setPixel32(cx * 32 + x, cy * 32 + y, static_cast<int32_t>(c));
  };
  auto rect = [&](int cx, int cy, int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) put(cx, cy, x, y, c);
  };
  // The body: a box on a base, a window, a lamp and a wheel on the side.
  auto body = [&](int cx, uint32_t wall, uint32_t window, uint32_t lamp, int spoke, int needle) {
    rect(cx, 0, 2, 28, 29, 31, argb(255, 60, 60, 64));  // base
    rect(cx, 0, 4, 8, 27, 27, wall);
    rect(cx, 0, 4, 8, 27, 8, argb(255, 30, 30, 34));    // roof line
    rect(cx, 0, 8, 12, 15, 19, window);
    rect(cx, 0, 20, 4, 23, 7, lamp);                    // lamp on the roof
    // The gauge under the window: a needle at one of two places.
    rect(cx, 0, 8, 22, 15, 24, argb(255, 230, 230, 220));
    rect(cx, 0, 10 + 3 * needle, 22, 10 + 3 * needle, 24, argb(255, 20, 20, 20));
    // The wheel: a ring with spokes, turned by the frame.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const double dx = x - 22.5, dy = y - 20.5, r = std::sqrt(dx * dx + dy * dy);
        if (r > 4.5) continue;
        const bool ring = r > 3.2;
        const bool spokeHit = spoke == 0 ? (std::fabs(dx) < 0.8 || std::fabs(dy) < 0.8)
                                         : std::fabs(std::fabs(dx) - std::fabs(dy)) < 1.0;
        if (ring || spokeHit) put(cx, 0, x, y, argb(255, 200, 170, 60));
      }
  };
  const uint32_t grey = argb(255, 130, 130, 140), dark = argb(255, 40, 40, 60);
  const uint32_t night = argb(255, 50, 60, 110), lit = argb(255, 250, 220, 120);
  const uint32_t off = argb(255, 70, 70, 70), green = argb(255, 60, 230, 80), red = argb(255, 230, 50, 40);
  body(0, grey, dark, off, 0, 0);
  body(1, grey, dark, off, 0, 1);
  body(2, grey, dark, green, 0, 1);
  body(3, grey, dark, green, 1, 1);
  body(4, grey, dark, red, 0, 0);
  body(5, night, lit, off, 0, 0);
  body(6, night, lit, off, 0, 1);
  body(7, night, lit, green, 1, 1);
  // Row 1.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
      for (int f = 0; f < 2; ++f) {
        const double rim = 11 + 4 * f;
        if (r < rim) put(f, 1, x, y, argb(static_cast<int>(200 * (1 - r / rim)), 255, 230, 120));
      }
      if (r < 14) put(2, 1, x, y, argb(static_cast<int>(255 * (1 - r / 14)), 200, 255, 200));
      const double sx = x - 9.5, sy = y - 6.5, sr = std::sqrt(sx * sx + sy * sy);
      if (sr < 5) put(7, 1, x, y, argb(190, 200, 200, 205));
      if (std::sqrt((x - 14.5) * (x - 14.5) + (y - 4.5) * (y - 4.5)) < 4) put(7, 1, x, y, argb(150, 220, 220, 225));
    }
  // The hatch over the window: half open, then open (a dark gap widening).
  rect(3, 1, 8, 12, 15, 19, argb(255, 90, 90, 100));
  rect(3, 1, 8, 12, 11, 19, argb(255, 10, 10, 12));
  rect(4, 1, 8, 12, 15, 19, argb(255, 10, 10, 12));
  // The flag on a pole at the left of the roof, the pipe along the base.
  rect(5, 1, 5, 0, 5, 8, argb(255, 80, 60, 40));
  rect(5, 1, 6, 0, 12, 4, argb(255, 220, 30, 30));
  rect(6, 1, 0, 24, 31, 27, argb(255, 140, 90, 40));
  return writePngFile(bmp, out);
}
