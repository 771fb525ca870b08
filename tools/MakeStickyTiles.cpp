// Writes the star that marks a player's starred items in the item lists,
// drawn from a fixed shape so the files are the same on every run:
//   sticky_tiles.png, one cell of 16 x 16: "sticky", a gold five-pointed
//     star with a dark outline (the lists show it at half size);
//   sticky_tiles_small.png, one cell of 8 x 8: "sticky_small", the same
//     star for lists that show it at its own size.
//
//   MakeStickyTiles [folder]   (default data/core/tiles)
//
// Built by the CMake target make_sticky_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_sticky_tiles && build/debug/make_sticky_tiles

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

const uint32_t kGold = argb(255, 250, 200, 40), kOutline = argb(255, 90, 55, 10);

// Whether the point lies inside the star of outer radius r around (mx, my)
// (inner radius 0.45 r, one point straight up).
bool inStar(double x, double y, double mx, double my, double r) {
  const double kPi = 3.14159265358979323846;
  double px[10], py[10];
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5, rr = i % 2 == 0 ? r : r * 0.45;
    px[i] = mx + rr * std::cos(a);
    py[i] = my + rr * std::sin(a);
  }
  bool inside = false;
  for (int i = 0, j = 9; i < 10; j = i++)
    if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) inside = !inside;
  return inside;
}

// The star filling a cell of side s: an outline one pixel wide around the gold.
rt::Ref<BitmapData> star(int s) {
  CellStrip t{rt::make<BitmapData>(s, s, true, 0), s, s};
  const double m = s / 2.0, r = s / 2.0 - 0.2;
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      if (inStar(cx, cy, m, m + s * 0.05, r)) t.put(0, x, y, kOutline);
    }
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      if (inStar(cx, cy, m, m + s * 0.05, r - (s > 8 ? 1.6 : 1.1))) t.put(0, x, y, kGold);
    }
  return t.sheet.bmp;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/tiles";
  if (int rc = writePngFile(star(16), (folder + "/sticky_tiles.png").c_str())) return rc;
  return writePngFile(star(8), (folder + "/sticky_tiles_small.png").c_str());
}
