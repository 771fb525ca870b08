// Writes the core data's small tilesheet: four 16 x 16 tiles side by side
// (64 x 16), drawn from a fixed hash so the file is the same on every run:
//   0 stone (grey speckle), 1 dirt (brown speckle), 2 grass (dirt with a green
//   top), 3 ore (stone with a few bright flecks).
//
//   MakeCoreTiles [out.png]     (default data/core/tiles/core_tiles.png)
//
// Built by the CMake target make_core_tiles (not part of the default build); run
// it from the repository root: cmake --build --preset debug --target make_core_tiles && build/debug/make_core_tiles

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

uint32_t hash(uint32_t x, uint32_t y, uint32_t s) {
  uint32_t h = x * 374761393u + y * 668265263u + s * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

uint32_t speckle(int x, int y, uint32_t seed, int r, int g, int b) {
  const int d = static_cast<int>(hash(x, y, seed) % 25) - 12;
  return rgb(r + d, g + d, b + d);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/core_tiles.png";
  auto bmp = rt::make<platform::display::BitmapData>(64, 16, true, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint32_t stone = speckle(x, y, 1, 120, 120, 126);
      const uint32_t dirt = speckle(x, y, 2, 121, 85, 58);
      const bool top = y < 3 + static_cast<int>(hash(x, 0, 3) % 2);
      const uint32_t grass = top ? speckle(x, y, 4, 70, 150, 60) : dirt;
      const bool fleck = hash(x / 2, y / 2, 5) % 7 == 0;
      const uint32_t ore = fleck ? speckle(x, y, 6, 220, 190, 90) : stone;
      bmp->setPixel32(x, y, static_cast<int32_t>(stone));
      bmp->setPixel32(16 + x, y, static_cast<int32_t>(dirt));
      bmp->setPixel32(32 + x, y, static_cast<int32_t>(grass));
      bmp->setPixel32(48 + x, y, static_cast<int32_t>(ore));
    }
  }
  return writePngFile(bmp, out);
}
