// Writes the icons of the save-slot lists' row buttons, drawn from fixed
// shapes so the file is the same on every run:
//   save_slot_tiles.png, one row of 16 x 16 cells:
//     0-3 "delete_save": a grey waste bin with a red mark; its animation
//         (cells 0 to 3) lifts the lid and lets it fall back.
//     4-7 "export_save": a wooden tray with a green arrow rising out of it;
//         its animation (cells 4 to 7) lifts the arrow and lets it sink.
//   Cell 0 and cell 4 are the still icons.
//   sync.png, 16 x 16: the sync icon the slot rows turn while their slot is
//     synchronised with the cloud: two blue arrows chasing each other round
//     a ring, the same after half a turn, soft-edged and outlined dark.
//
//   MakeSaveSlotTiles [save_slot_tiles.png [sync.png]]
//     (defaults data/core/tiles/save_slot_tiles.png and data/ui/sync.png)
//
// Built by the CMake target make_save_slot_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_save_slot_tiles && build/debug/make_save_slot_tiles

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kS = 16;
constexpr int kCells = 8;

const uint32_t kOutline = argb(255, 28, 30, 36);
const uint32_t kMetal = argb(255, 150, 156, 166), kMetalLight = argb(255, 196, 202, 210),
               kMetalDark = argb(255, 96, 102, 114);
const uint32_t kRed = argb(255, 196, 48, 40);
const uint32_t kWood = argb(255, 150, 104, 56), kWoodDark = argb(255, 104, 68, 34);
const uint32_t kGreen = argb(255, 70, 176, 82), kGreenDark = argb(255, 36, 112, 48);

// The bin with its lid raised by `lift` pixels.
void bin(const CellCanvas& c, int cell, int lift) {
  // Body: a slightly tapering can from y 6 to 14.
  c.rect(cell, 0, 4, 6, 11, 14, kOutline);
  c.rect(cell, 0, 5, 6, 10, 13, kMetal);
  c.rect(cell, 0, 5, 6, 5, 13, kMetalLight);
  c.rect(cell, 0, 10, 6, 10, 13, kMetalDark);
  // Ribs.
  c.rect(cell, 0, 7, 7, 7, 12, kMetalDark);
  c.rect(cell, 0, 8, 7, 8, 12, kMetalLight);
  // The red mark: a small cross on the front.
  c.put(cell, 0, 6, 8, kRed);
  c.put(cell, 0, 9, 8, kRed);
  c.put(cell, 0, 7, 9, kRed);
  c.put(cell, 0, 8, 9, kRed);
  c.put(cell, 0, 7, 10, kRed);
  c.put(cell, 0, 8, 10, kRed);
  c.put(cell, 0, 6, 11, kRed);
  c.put(cell, 0, 9, 11, kRed);
  // Lid and handle.
  const int ly = 4 - lift;
  c.rect(cell, 0, 3, ly, 12, ly + 1, kOutline);
  c.rect(cell, 0, 4, ly, 11, ly, kMetalLight);
  c.rect(cell, 0, 6, ly - 1, 9, ly - 1, kOutline);
  c.rect(cell, 0, 7, ly - 1, 8, ly - 1, kMetal);
}

// The tray with the arrow raised by `lift` pixels.
void tray(const CellCanvas& c, int cell, int lift) {
  // Tray: an open box at the bottom.
  c.rect(cell, 0, 2, 10, 13, 14, kOutline);
  c.rect(cell, 0, 3, 11, 12, 13, kWood);
  c.rect(cell, 0, 3, 13, 12, 13, kWoodDark);
  c.rect(cell, 0, 5, 10, 10, 11, kOutline);  // the tray's opening
  // Arrow: a shaft and a head pointing up.
  const int top = 2 - lift;
  c.rect(cell, 0, 7, top + 3, 8, 11 - lift, kGreen);
  c.rect(cell, 0, 8, top + 3, 8, 11 - lift, kGreenDark);
  for (int i = 0; i < 4; ++i) c.rect(cell, 0, 7 - i, top + i, 8 + i, top + i, kGreen);
  c.rect(cell, 0, 4, top + 3, 11, top + 3, kGreenDark);
}

// The sync icon, drawn at four samples a pixel each way: the arrows' fill,
// then an outline one pixel round it; a pixel's alpha is its coverage.
rt::Ref<BitmapData> syncIcon() {
  constexpr int kSub = 4, kN = kS * kSub;
  constexpr double kPi = 3.14159265358979323846;
  const double centre = kS / 2.0, inner = 3.6, outer = 6.0, mid = (inner + outer) / 2;
  auto polar = [&](double deg, double r, double& x, double& y) {
    x = centre + r * std::cos(deg * kPi / 180);
    y = centre + r * std::sin(deg * kPi / 180);
  };
  auto side = [](double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  // One arrow: a band of the ring from `from` to `to` degrees and a head
  // beyond `to`, wider than the band, pointing along the ring.
  auto arrow = [&](double px, double py, double from, double to) {
    const double dx = px - centre, dy = py - centre, r = std::sqrt(dx * dx + dy * dy);
    double a = std::atan2(dy, dx) * 180 / kPi;
    while (a < from) a += 360;
    if (a <= to && r >= inner && r <= outer) return true;
    double x1, y1, x2, y2, x3, y3;
    polar(to, inner - 1.6, x1, y1);
    polar(to, outer + 1.6, x2, y2);
    polar(to + 42, mid, x3, y3);
    const double s1 = side(x1, y1, x2, y2, px, py), s2 = side(x2, y2, x3, y3, px, py),
                 s3 = side(x3, y3, x1, y1, px, py);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  };
  std::vector<bool> fill(kN * kN);
  for (int y = 0; y < kN; ++y)
    for (int x = 0; x < kN; ++x) {
      const double px = (x + 0.5) / kSub, py = (y + 0.5) / kSub;
      fill[y * kN + x] = arrow(px, py, 200, 300) || arrow(px, py, 20, 120);
    }
  auto filled = [&](int x, int y) { return x >= 0 && y >= 0 && x < kN && y < kN && fill[y * kN + x]; };
  std::vector<bool> edge(kN * kN);
  for (int y = 0; y < kN; ++y)
    for (int x = 0; x < kN; ++x)
      for (int oy = -kSub; oy <= kSub && !edge[y * kN + x]; ++oy)
        for (int ox = -kSub; ox <= kSub; ++ox)
          if (ox * ox + oy * oy <= kSub * kSub && filled(x + ox, y + oy)) {
            edge[y * kN + x] = true;
            break;
          }
  const uint32_t light = argb(255, 120, 200, 250), body = argb(255, 56, 142, 226), dark = argb(255, 16, 40, 84);
  auto bmp = rt::make<BitmapData>(kS, kS, true, 0);
  for (int y = 0; y < kS; ++y)
    for (int x = 0; x < kS; ++x) {
      int f = 0, e = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          f += fill[(y * kSub + sy) * kN + x * kSub + sx];
          e += edge[(y * kSub + sy) * kN + x * kSub + sx];
        }
      const int all = kSub * kSub;
      uint32_t c = 0;
      if (f * 2 >= all) {
        // Lit from the top left: the upper half of the ring a shade lighter.
        c = (x + y < kS - 1) ? light : body;
      } else if (e > 0) {
        c = (dark & 0x00FFFFFF) | (static_cast<uint32_t>(255 * e / all) << 24);
      }
      bmp->setPixel32(x, y, static_cast<int32_t>(c));
    }
  return bmp;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/save_slot_tiles.png";
  CellCanvas t{rt::make<BitmapData>(kS * kCells, kS, true, 0), kS, kS};
  const int lifts[4] = {0, 1, 2, 1};
  for (int i = 0; i < 4; ++i) {
    bin(t, i, lifts[i]);
    tray(t, 4 + i, lifts[i]);
  }
  if (const int rc = writePngFile(t.bmp, out)) return rc;
  return writePngFile(syncIcon(), argc > 2 ? argv[2] : "data/ui/sync.png");
}
