// Writes the HUD status bars' art, drawn from fixed shapes so the files are
// the same on every run:
//   bar.png, one cell of 52 x 5: the frame drawn behind a status bar's 50 x 3
//     fill (placed one pixel above and left of it): a dark well with a
//     lighter rim;
//   bar_icons.png, cells of 8 x 8 (56 x 8): 0 health (a heart), 1 stamina (a
//     lightning bolt), 2 oxygen (a bubble), 3 fuel (a can), 4 vehicle health
//     (a wrench), 5 a coin, 6 power (a battery with a bolt);
//   achievement_flash.png, cells of 32 x 32 (192 x 32): 0 the full flash that
//     covers an achievement icon, 1-5 the burst it plays once afterwards (a
//     ring of rays opening and fading).
//
//   MakeBarSheet [bar.png [bar_icons.png [achievement_flash.png]]]
//     (defaults data/ui/bar.png, data/ui/bar_icons.png, data/ui/achievement_flash.png)
//
// Built by the CMake target make_bar_sheet (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_bar_sheet && build/debug/make_bar_sheet

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kFrameW = 52, kFrameH = 5, kIcon = 8, kIcons = 7;
constexpr int kFlash = 32, kFlashCells = 6;

void frame(const CellStrip& c) {
  c.rect(0, 0, 0, kFrameW - 1, kFrameH - 1, argb(255, 150, 150, 160));
  c.rect(0, 1, 1, kFrameW - 2, kFrameH - 2, argb(255, 25, 25, 30));
}

void heart(const CellStrip& c, int cell) {
  const uint32_t red = argb(255, 210, 40, 40);
  c.disc(cell, 2, 2, 1, red);
  c.disc(cell, 5, 2, 1, red);
  for (int y = 2; y < 7; ++y) c.rect(cell, y - 2, y, 9 - y, y, red);
  c.put(cell, 2, 1, argb(255, 255, 170, 170));
}

void bolt(const CellStrip& c, int cell) {
  const uint32_t yellow = argb(255, 240, 210, 40);
  c.rect(cell, 4, 0, 5, 0, yellow);
  c.rect(cell, 3, 1, 4, 2, yellow);
  c.rect(cell, 2, 3, 5, 3, yellow);
  c.rect(cell, 3, 4, 4, 5, yellow);
  c.rect(cell, 2, 6, 3, 7, yellow);
}

void bubble(const CellStrip& c, int cell) {
  c.disc(cell, 4, 4, 3, argb(255, 70, 170, 230));
  c.disc(cell, 4, 4, 2, argb(255, 150, 215, 250));
  c.put(cell, 3, 2, argb(255, 255, 255, 255));
}

void can(const CellStrip& c, int cell) {
  c.rect(cell, 1, 2, 6, 7, argb(255, 60, 160, 60));
  c.rect(cell, 2, 0, 4, 1, argb(255, 40, 110, 40));
  c.rect(cell, 2, 4, 5, 5, argb(255, 230, 230, 120));
}

void wrench(const CellStrip& c, int cell) {
  const uint32_t steel = argb(255, 170, 175, 185);
  for (int i = 1; i < 7; ++i) c.put(cell, i, 7 - i, steel);
  for (int i = 1; i < 6; ++i) c.put(cell, i + 1, 7 - i, steel);
  c.rect(cell, 5, 0, 7, 2, steel);
  c.put(cell, 6, 1, 0);
}

void coin(const CellStrip& c, int cell) {
  c.disc(cell, 4, 4, 3, argb(255, 200, 150, 30));
  c.disc(cell, 4, 4, 2, argb(255, 245, 205, 70));
  c.rect(cell, 4, 2, 4, 5, argb(255, 200, 150, 30));
}

void battery(const CellStrip& c, int cell) {
  c.rect(cell, 1, 1, 6, 7, argb(255, 90, 90, 100));
  c.rect(cell, 3, 0, 4, 0, argb(255, 90, 90, 100));
  c.rect(cell, 2, 2, 5, 6, argb(255, 40, 40, 45));
  const uint32_t orange = argb(255, 255, 160, 30);
  c.put(cell, 4, 2, orange);
  c.put(cell, 3, 3, orange);
  c.rect(cell, 3, 4, 4, 4, orange);
  c.put(cell, 4, 5, orange);
  c.put(cell, 3, 6, orange);
}

// A soft round glow: white in the middle, gold towards the rim, opaque
// enough in the middle to hide the icon under it.
void glow(const CellStrip& c, int cell) {
  const double m = (kFlash - 1) / 2.0;
  for (int y = 0; y < kFlash; ++y)
    for (int x = 0; x < kFlash; ++x) {
      const double d = std::hypot(x - m, y - m) / (kFlash / 2.0);
      if (d >= 1) continue;
      const int a = static_cast<int>(255 * std::min(1.0, 1.6 * (1 - d)));
      const int g = static_cast<int>(255 - 60 * d), b = static_cast<int>(255 - 200 * d);
      c.put(cell, x, y, argb(static_cast<uint8_t>(a), 255, static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
    }
}

// Frame `step` (0-4) of the burst: eight rays between an inner and an outer
// radius that both grow, paler with every step.
void burst(const CellStrip& c, int cell, int step) {
  const double m = (kFlash - 1) / 2.0;
  const double inner = 3 + 2.5 * step, outer = 7 + 2.2 * step;
  const auto a = static_cast<uint8_t>(230 - 40 * step);
  for (int ray = 0; ray < 8; ++ray) {
    const double angle = ray * 3.14159265358979 / 4;
    for (double r = inner; r <= outer && r < kFlash / 2.0; r += 0.5) {
      const int x = static_cast<int>(std::lround(m + r * std::cos(angle)));
      const int y = static_cast<int>(std::lround(m + r * std::sin(angle)));
      if (x >= 0 && y >= 0 && x < kFlash && y < kFlash) c.put(cell, x, y, argb(a, 255, 230, 120));
    }
  }
  if (step < 2) c.disc(cell, kFlash / 2, kFlash / 2, 2 - step, argb(a, 255, 255, 255));
}

}  // namespace

int main(int argc, char** argv) {
  const char* barOut = argc > 1 ? argv[1] : "data/ui/bar.png";
  const char* iconOut = argc > 2 ? argv[2] : "data/ui/bar_icons.png";
  CellStrip bar{rt::make<BitmapData>(kFrameW, kFrameH, true, 0), kFrameW, kFrameH};
  frame(bar);
  CellStrip icons{rt::make<BitmapData>(kIcon * kIcons, kIcon, true, 0), kIcon, kIcon};
  heart(icons, 0);
  bolt(icons, 1);
  bubble(icons, 2);
  can(icons, 3);
  wrench(icons, 4);
  coin(icons, 5);
  battery(icons, 6);
  const char* flashOut = argc > 3 ? argv[3] : "data/ui/achievement_flash.png";
  CellStrip flash{rt::make<BitmapData>(kFlash * kFlashCells, kFlash, true, 0), kFlash, kFlash};
  glow(flash, 0);
  for (int step = 0; step < kFlashCells - 1; ++step) burst(flash, step + 1, step);
  int rc = writePngFile(bar.sheet.bmp, barOut);
  if (rc == 0) rc = writePngFile(icons.sheet.bmp, iconOut);
  return rc != 0 ? rc : writePngFile(flash.sheet.bmp, flashOut);
}
