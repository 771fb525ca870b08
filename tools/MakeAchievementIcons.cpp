// Writes the achievement icon sheet: one row of 16 x 16 tiles (128 x 16), in
// pairs: tile 2k is emblem k locked (a dim grey badge), tile 2k + 1 the same
// emblem unlocked (in colour), so a definition reads locked="2k" and
// unlocked="+1". Emblems: 0 star, 1 gem, 2 coin, 3 crossed picks.
//
//   MakeAchievementIcons [out.png]     (default data/ui/achievements.png)
//
// Built by the CMake target make_achievement_icons (not part of the default build); run it from
// the repository root: cmake --build --preset debug --target make_achievement_icons &&
// build/debug/make_achievement_icons

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

constexpr int CELL = 16;
constexpr int EMBLEMS = 4;

struct Rgb {
  int r, g, b;
};

uint32_t argb(int a, Rgb c) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) |
         static_cast<uint32_t>(c.b);
}

Rgb grey(Rgb c) {
  int l = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
  l = 40 + l / 3;
  return {l, l, l};
}

// Whether the cell-local pixel centre (x + 0.5, y + 0.5) is inside emblem k.
bool inEmblem(int k, double x, double y) {
  const double cx = 8, cy = 8;
  double dx = x - cx, dy = y - cy;
  switch (k) {
    case 0: {  // five-pointed star
      double a = std::atan2(dy, dx) + M_PI / 2;
      double r = std::hypot(dx, dy);
      double t = std::fmod(a + 10 * M_PI, 2 * M_PI / 5) / (2 * M_PI / 5);
      double edge = 2.2 + 2.8 * std::abs(1 - 2 * t);
      return r <= edge;
    }
    case 1:  // gem: a diamond
      return std::abs(dx) * 1.2 + std::abs(dy) <= 5;
    case 2: {  // coin: a ring with a bar
      double r = std::hypot(dx, dy);
      return (r <= 4.6 && r >= 3.2) || (std::abs(dx) <= 0.6 && std::abs(dy) <= 2.2);
    }
    default:  // two crossed picks: the diagonals
      return std::abs(dx) <= 4.5 && (std::abs(dx - dy) <= 1.1 || std::abs(dx + dy) <= 1.1);
  }
}

void drawBadge(const rt::Ref<platform::display::BitmapData>& bmp, int tile, int emblem, bool unlocked) {
  const Rgb colours[EMBLEMS] = {{250, 204, 60}, {90, 200, 240}, {240, 170, 60}, {200, 200, 210}};
  const Rgb rim = unlocked ? Rgb{120, 80, 30} : Rgb{50, 50, 56};
  const Rgb face = unlocked ? Rgb{70, 46, 90} : Rgb{34, 34, 38};
  const Rgb mark = unlocked ? colours[emblem] : grey(colours[emblem]);
  const int ox = tile * CELL;
  for (int y = 0; y < CELL; ++y)
    for (int x = 0; x < CELL; ++x) {
      double px = x + 0.5, py = y + 0.5;
      double r = std::hypot(px - 8, py - 8);
      uint32_t c = 0;
      if (r <= 7.5) c = argb(255, rim);
      if (r <= 6.5) c = argb(255, face);
      if (r <= 6.5 && inEmblem(emblem, px, py)) c = argb(255, mark);
      bmp->setPixel32(ox + x, y, static_cast<int32_t>(c));
    }
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/ui/achievements.png";
  auto bmp = rt::make<platform::display::BitmapData>(CELL * EMBLEMS * 2, CELL, true, 0);
  for (int k = 0; k < EMBLEMS; ++k) {
    drawBadge(bmp, 2 * k, k, false);
    drawBadge(bmp, 2 * k + 1, k, true);
  }
  return writePngFile(bmp, out);
}
