// Writes the tilesheet of the crafting stations: one row of eight 32 x 32
// cells (256 x 32), drawn from fixed shapes so the file is the same on every
// run:
//   0 the crafting table (a plank top on legs, a saw and a hammer on it)
//   1 the equipment station (a rack with a helmet and a breastplate)
//   2-3 the enchanting altar (a stone plinth with three item sockets, the
//       crystal above it dim, then glowing)
//   4 the modifying bench (a vice on a low bench, a blue gem in its jaws)
//   5-6 the recipe stone (a standing slab, its rune dark, then lit)
//   7 the altar's glow (a violet disc fading out)
//
//   MakeEnchantingTiles [out.png]     (default data/core/tiles/enchanting_tiles.png)
//
// Built by the CMake target make_enchanting_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_enchanting_tiles && build/debug/make_enchanting_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/enchanting_tiles.png";
  auto bmp = rt::make<platform::display::BitmapData>(256, 32, true, 0);
  auto put = [&](int cx, int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x > 31 || y > 31) return;
    bmp->setPixel32(cx * 32 + x, y, static_cast<int32_t>(c));
  };
  auto rect = [&](int cx, int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) put(cx, x, y, c);
  };
  auto disc = [&](int cx, double mx, double my, double radius, uint32_t c) {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (std::hypot(x - mx, y - my) < radius) put(cx, x, y, c);
  };
  const uint32_t wood = argb(255, 150, 100, 55), darkWood = argb(255, 95, 60, 30), iron = argb(255, 150, 155, 165);
  const uint32_t stone = argb(255, 120, 118, 128), darkStone = argb(255, 70, 68, 80), black = argb(255, 20, 20, 24);

  // 0: the crafting table.
  rect(0, 2, 14, 29, 17, wood);
  rect(0, 2, 17, 29, 17, darkWood);
  rect(0, 4, 18, 6, 31, darkWood);
  rect(0, 25, 18, 27, 31, darkWood);
  rect(0, 6, 10, 15, 12, iron);  // saw blade
  for (int x = 6; x <= 15; x += 2) put(0, x, 13, iron);
  rect(0, 16, 10, 18, 12, darkWood);  // saw handle
  rect(0, 21, 6, 22, 13, darkWood);   // hammer shaft
  rect(0, 19, 5, 25, 7, iron);        // hammer head

  // 1: the equipment station: a rack with a helmet and a breastplate.
  rect(1, 15, 2, 16, 31, darkWood);
  rect(1, 8, 28, 23, 31, darkWood);
  disc(1, 15.5, 8, 5, iron);
  rect(1, 10, 8, 21, 10, iron);
  rect(1, 13, 9, 18, 10, black);  // the visor slit
  rect(1, 9, 14, 22, 24, iron);
  rect(1, 11, 16, 20, 17, argb(255, 190, 195, 205));

  // 2-3: the enchanting altar, its crystal dim then glowing.
  for (int f = 0; f < 2; ++f) {
    const int cx = 2 + f;
    rect(cx, 5, 20, 26, 31, stone);
    rect(cx, 3, 18, 28, 20, darkStone);
    for (int s = 0; s < 3; ++s) rect(cx, 8 + 6 * s, 24, 11 + 6 * s, 27, black);  // the sockets
    const uint32_t crystal = f == 0 ? argb(255, 110, 70, 150) : argb(255, 210, 150, 255);
    for (int y = 4; y <= 15; ++y) {
      const int half = y < 10 ? (y - 4) / 2 : (15 - y) / 2;
      rect(cx, 15 - half, y, 16 + half, y, crystal);
    }
  }

  // 4: the modifying bench: a vice on a low bench holding a blue gem.
  rect(4, 1, 22, 30, 25, wood);
  rect(4, 3, 26, 5, 31, darkWood);
  rect(4, 26, 26, 28, 31, darkWood);
  rect(4, 8, 12, 11, 21, iron);
  rect(4, 20, 12, 23, 21, iron);
  rect(4, 6, 16, 25, 17, darkStone);  // the screw
  disc(4, 15.5, 14, 3.5, argb(255, 60, 120, 230));

  // 5-6: the recipe stone, its rune dark then lit.
  for (int f = 0; f < 2; ++f) {
    const int cx = 5 + f;
    rect(cx, 8, 4, 23, 31, stone);
    rect(cx, 10, 2, 21, 4, stone);
    rect(cx, 8, 28, 23, 31, darkStone);
    const uint32_t rune = f == 0 ? darkStone : argb(255, 120, 230, 255);
    rect(cx, 15, 9, 16, 23, rune);
    rect(cx, 12, 12, 19, 13, rune);
    rect(cx, 12, 19, 13, 21, rune);
    rect(cx, 18, 19, 19, 21, rune);
  }

  // 7: the altar's glow.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double r = std::hypot(x - 15.5, y - 15.5);
      if (r < 15) put(7, x, y, argb(static_cast<int>(180 * (1 - r / 15)), 200, 140, 255));
    }
  return writePngFile(bmp, out);
}
