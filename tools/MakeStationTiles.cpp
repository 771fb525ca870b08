// Writes the core data's processing-station tilesheet: two rows of six
// 32 x 32 cells (192 x 64), drawn from fixed shapes so the file is the same
// on every run.
//   row 0, the smelter (a stone furnace with a chimney):
//          0 cold (dark mouth), 1-2 burning (the fire low, then high),
//          3-5 a finished bar (a bright glow, sparks rising, the glow fading)
//   row 1, the kitchen (a stove with a hood and a door):
//          0 closed and cold, 1-2 closed and cooking (the pot steaming
//          left, then right), 3 open and cold, 4-5 open and cooking
//
//   MakeStationTiles [out.png]     (default data/core/tiles/stations.png)
//
// Built by the CMake target make_station_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_station_tiles && build/debug/make_station_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/stations.png";
  auto bmp = rt::make<platform::display::BitmapData>(192, 64, true, 0);
  // Draws a colour over what is there (straight alpha, "over").
  auto put = [&](int cx, int cy, int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x > 31 || y > 31) return;
    const int px = cx * 32 + x, py = cy * 32 + y;
    const uint32_t under = static_cast<uint32_t>(bmp->getPixel32(px, py));
    const double a = (c >> 24) / 255.0, b = (under >> 24) / 255.0, out = a + b * (1 - a);
    if (out <= 0) return;
    auto mix = [&](int shift) {
      const double top = (c >> shift) & 0xFF, bottom = (under >> shift) & 0xFF;
      return static_cast<int>(std::lround((top * a + bottom * b * (1 - a)) / out));
    };
    bmp->setPixel32(px, py, static_cast<int32_t>(argb(static_cast<int>(std::lround(out * 255)), mix(16), mix(8), mix(0))));
  };
  auto rect = [&](int cx, int cy, int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) put(cx, cy, x, y, c);
  };
  auto disc = [&](int cx, int cy, double mx, double my, double radius, int r, int g, int b, int alpha) {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const double d = std::hypot(x - mx, y - my);
        if (d < radius) put(cx, cy, x, y, argb(static_cast<int>(alpha * (1 - d / radius)), r, g, b));
      }
  };

  // The furnace: a stone dome on a base, a chimney, the mouth below.
  const uint32_t stone = argb(255, 120, 110, 100), mortar = argb(255, 80, 72, 66), mouth = argb(255, 25, 18, 15);
  for (int f = 0; f < 6; ++f) {
    rect(f, 0, 3, 28, 28, 31, argb(255, 70, 64, 60));  // base
    for (int y = 9; y < 28; ++y)
      for (int x = 4; x < 28; ++x) {
        const double dx = x - 15.5, dy = (y - 27.0) * 0.9;
        if (dx * dx + dy * dy > 13.0 * 13.0) continue;
        // Courses of stone: a darker joint every fourth row and, staggered, every sixth column.
        const bool joint = y % 4 == 0 || (x + (y / 4) * 3) % 6 == 0;
        put(f, 0, x, y, joint ? mortar : stone);
      }
    rect(f, 0, 20, 2, 24, 12, stone);  // chimney
    rect(f, 0, 20, 2, 24, 2, mortar);
    rect(f, 0, 11, 19, 20, 27, mouth);  // the arch of the mouth
    rect(f, 0, 12, 18, 19, 18, mouth);
  }
  // Burning: flames in the mouth, low then high.
  for (int f = 1; f <= 2; ++f) {
    const int top = f == 1 ? 23 : 20;
    for (int y = top; y <= 27; ++y)
      for (int x = 12; x <= 19; ++x) {
        const bool tongue = (x + y + f) % 3 != 0 || y > 25;
        if (tongue) put(f, 0, x, y, y > 25 ? argb(255, 255, 220, 80) : argb(255, 240, 110, 30));
      }
  }
  // A finished bar: the glow over the mouth, sparks rising from the chimney, fading.
  const int glow[3] = {220, 160, 90};
  for (int k = 0; k < 3; ++k) {
    const int f = 3 + k;
    rect(f, 0, 12, 22, 19, 27, argb(255, 250, 150, 40));
    disc(f, 0, 15.5, 22.5, 7, 255, 210, 100, glow[k]);
    for (int s = 0; s < 3; ++s) put(f, 0, 21 + s, 1 - k - s, argb(255, 255, 230, 120));
  }

  // The stove: an iron body, a hood, a door with a window, a pot on top.
  const uint32_t iron = argb(255, 70, 80, 90), edge = argb(255, 40, 45, 52), hood = argb(255, 150, 150, 160);
  for (int f = 0; f < 6; ++f) {
    const bool open = f >= 3, cooking = f == 1 || f == 2 || f == 4 || f == 5;
    rect(f, 1, 4, 14, 27, 31, iron);
    rect(f, 1, 4, 14, 27, 14, edge);
    rect(f, 1, 2, 0, 29, 3, hood);  // the hood
    rect(f, 1, 6, 4, 25, 5, hood);
    rect(f, 1, 10, 8, 21, 13, argb(255, 100, 60, 40));  // the pot
    rect(f, 1, 9, 8, 22, 8, edge);
    if (open) {
      rect(f, 1, 6, 17, 25, 29, argb(255, 20, 20, 24));  // the open oven
      rect(f, 1, 0, 17, 5, 29, edge);                    // the door swung aside
    } else {
      rect(f, 1, 6, 17, 25, 29, edge);
      rect(f, 1, 10, 20, 21, 25, argb(255, 50, 40, 30));  // the door's window
    }
    if (cooking) {
      // The fire under the pot shows in the window or the oven; steam rises.
      rect(f, 1, 11, open ? 25 : 23, 20, open ? 28 : 25, argb(255, 240, 120, 30));
      const int lean = (f % 3 == 1) ? -1 : 1;
      for (int s = 0; s < 4; ++s) disc(f, 1, 15.5 + lean * s, 6.5 - s, 2.5, 230, 230, 235, 160);
    }
  }
  return writePngFile(bmp, out);
}
