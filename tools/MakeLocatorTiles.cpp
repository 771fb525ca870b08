// Writes the core data's compass face, drawn from fixed shapes so the file is
// the same on every run:
//   locator_tiles.png, one cell of 16 x 16:
//     0 "locator": a brass-rimmed round face with a dark dial, its four
//       quarter marks and a lighter mark at the top. The HUD draws the red
//       needle over it from the centre (8, 8), so the centre is left plain.
//
//   MakeLocatorTiles [locator_tiles.png]   (default data/core/tiles/locator_tiles.png)
//
// Built by the CMake target make_locator_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_locator_tiles && build/debug/make_locator_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kS = 16;

const uint32_t kRim = argb(255, 176, 132, 58), kRimDark = argb(255, 110, 78, 30);
const uint32_t kDial = argb(255, 34, 40, 52), kMark = argb(255, 150, 160, 175), kNorth = argb(255, 235, 235, 220);

void face(const CellCanvas& c) {
  c.disc(0, 0, 8, 8, 7.6, kRimDark);
  c.disc(0, 0, 8, 8, 7.0, kRim);
  c.disc(0, 0, 8, 8, 5.8, kDial);
  // The quarter marks just inside the rim; the top one lighter.
  c.rect(0, 0, 7, 3, 8, 4, kNorth);
  c.rect(0, 0, 7, 11, 8, 12, kMark);
  c.rect(0, 0, 3, 7, 4, 8, kMark);
  c.rect(0, 0, 11, 7, 12, 8, kMark);
  // A hub the needle turns on.
  c.rect(0, 0, 7, 7, 8, 8, kRimDark);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/locator_tiles.png";
  CellCanvas t{rt::make<BitmapData>(kS, kS, true, 0), kS, kS};
  face(t);
  return writePngFile(t.bmp, out);
}
