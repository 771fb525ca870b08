// Writes the strip behind an achievement banner: 210 x 48, a dark violet
// panel with a vertical shade, a one-pixel gold rim and a darker frame for
// the icon at (4, 4) (32 x 32). The banner is drawn at half scale.
//
//   MakeAchievementBg [out.png]     (default data/ui/achievement_bg.png)
//
// Built by the CMake target make_achievement_bg (not part of the default build); run it from the
// repository root: cmake --build --preset debug --target make_achievement_bg &&
// build/debug/make_achievement_bg

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

constexpr int W = 210;
constexpr int H = 48;

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/ui/achievement_bg.png";
  auto bmp = rt::make<platform::display::BitmapData>(W, H, true, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool rim = x == 0 || y == 0 || x == W - 1 || y == H - 1;
      const bool inner = x == 1 || y == 1 || x == W - 2 || y == H - 2;
      const bool iconBox = x >= 3 && x <= 36 && y >= 3 && y <= 36;
      const int shade = 20 * (H - y) / H;
      uint32_t c = argb(235, 44 + shade, 28 + shade / 2, 62 + shade);
      if (iconBox) c = argb(245, 24, 16, 36);
      if (inner) c = argb(255, 96, 62, 30);
      if (rim) c = argb(255, 214, 168, 64);
      bmp->setPixel32(x, y, static_cast<int32_t>(c));
    }
  return writePngFile(bmp, out);
}
