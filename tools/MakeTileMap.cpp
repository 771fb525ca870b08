// Writes the tile-map image that the generation tests read through the
// "tiles" element's "from": a 4 x 3 picture whose pixel colours stand for
// tiles. Row 0: dirt (804020, opaque), dirt half transparent (alpha 0x80,
// the same colour), stone (808080), an unmapped colour (123456). Row 1:
// "clear" (ff0000), "clear" keeping the ore (0000ff), back stone (00ff00),
// fully transparent black (unmapped). Row 2: ore copper (c08040), then three
// transparent pixels whose colour is dirt's (alpha 0: still dirt, since the
// colour alone picks the tile).
//
//   MakeTileMap [out.png]     (default tests/mining/world/fixtures/tile_map.png)
//
// Built by the CMake target make_tile_map (not part of the default build); run it from
// the repository root: cmake --build --preset debug --target make_tile_map && build/debug/make_tile_map

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "tests/mining/world/fixtures/tile_map.png";
  const uint32_t pixels[3][4] = {
      {0xFF804020u, 0x80804020u, 0xFF808080u, 0xFF123456u},
      {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0x00000000u},
      {0xFFC08040u, 0x00804020u, 0x00804020u, 0x00804020u},
  };
  auto bmp = rt::make<platform::display::BitmapData>(4, 3, true, 0);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) bmp->setPixel32(x, y, static_cast<int32_t>(pixels[y][x]));
  return writePngFile(bmp, out);
}
