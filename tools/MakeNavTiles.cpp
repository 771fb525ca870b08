// Writes the core data's art of the navigation windows, drawn from fixed
// shapes and a seeded star field so the files are the same on every run.
//   nav_bg.png, cells of 240 x 144 (720 x 144):
//     0 nav.bg.planet: deep space around a sun at (90, 72), a dim star sign
//       in the bottom-right corner where the star button is, and a panel on
//       the right for the captions;
//     1 nav.bg.star: a star field with a faint band of nebula and the same
//       caption panel;
//     2 nav.bg.top: the window's frame, clear inside.
//   nav_orbits.png, cells of 240 x 144 (480 x 144): the orbit rings around
//     the sun, 0 the inner (half axes 40 x 24), 1 the outer (68 x 40).
//   nav_icons.png, cells of 20 x 20 (80 x 80):
//     row 0 the planets: 0 nav_rust (rust), 1 nav_vell (sea green),
//       2 nav_dusk (violet), 3 nav_cinder (ember);
//     row 1: 0-1 nav.select (a ring, two frames, drawn about the cell's
//       centre), 2 star (a yellow sun), 3 nav_star_red (a red dwarf);
//     row 2 nav.star: 0-1 nav.star.select (a ring about the icon), 2-3
//       nav.star.current (a small flag above the star);
//     row 3: 0-1 star.select (the star button lit, two frames), 2 nav_chart
//       (the star chart's telescope on its tripod, standing in the world).
//
//   MakeNavTiles [nav_bg.png nav_orbits.png nav_icons.png]
//     (default data/core/tiles/...)
//
// Built by the CMake target make_nav_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_nav_tiles && build/debug/make_nav_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

const uint32_t kSpace = argb(255, 10, 12, 28), kSpaceLight = argb(255, 18, 22, 46);
const uint32_t kStar = argb(255, 230, 230, 250), kStarDim = argb(255, 120, 124, 160);
const uint32_t kSun = argb(255, 255, 214, 90), kSunCore = argb(255, 255, 244, 190), kSunGlow = argb(255, 120, 70, 30);
const uint32_t kPanel = argb(255, 24, 30, 60), kPanelEdge = argb(255, 70, 84, 140);
const uint32_t kFrame = argb(255, 96, 110, 170), kFrameDark = argb(255, 40, 46, 84);
const uint32_t kOrbit = argb(200, 90, 120, 190);
const uint32_t kNebula = argb(255, 40, 22, 58), kNebulaLight = argb(255, 62, 34, 80);
const uint32_t kOutline = argb(255, 8, 8, 16);
const uint32_t kSelect = argb(255, 250, 250, 140), kSelectDim = argb(255, 200, 170, 60);

// A small fixed generator, so the star fields come out the same every run.
struct Lcg {
  uint32_t s;
  uint32_t next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
};

void starField(const CellCanvas& c, int col, uint32_t seed, int count) {
  Lcg r{seed};
  for (int i = 0; i < count; ++i) {
    const int x = static_cast<int>(r.next() % 240), y = static_cast<int>(r.next() % 144);
    c.put(col, 0, x, y, r.next() % 4 == 0 ? kStar : kStarDim);
  }
}

void fill(const CellCanvas& c, int col, uint32_t colour) { c.rect(col, 0, 0, 0, 239, 143, colour); }

// The caption panel on the right of both windows.
void panel(const CellCanvas& c, int col) {
  c.rect(col, 0, 164, 6, 233, 137, kPanelEdge);
  c.rect(col, 0, 165, 7, 232, 136, kPanel);
}

// A four-pointed star sign centred on (mx, my).
void starSign(const CellCanvas& c, int cx, int cy, int mx, int my, int arm, uint32_t colour) {
  for (int d = -arm; d <= arm; ++d) {
    c.put(cx, cy, mx + d, my, colour);
    c.put(cx, cy, mx, my + d, colour);
  }
  c.rect(cx, cy, mx - 1, my - 1, mx + 1, my + 1, colour);
}

void ellipseRing(const CellCanvas& c, int col, double mx, double my, double rx, double ry, uint32_t colour) {
  for (double a = 0; a < 6.2832; a += 0.004) {
    const int x = static_cast<int>(std::lround(mx + rx * std::cos(a))),
              y = static_cast<int>(std::lround(my + ry * std::sin(a)));
    c.put(col, 0, x, y, colour);
  }
}

void planetBg(const CellCanvas& c) {
  fill(c, 0, kSpace);
  starField(c, 0, 7, 140);
  c.disc(0, 0, 90, 72, 13, kSunGlow);
  c.disc(0, 0, 90, 72, 10, kSun);
  c.disc(0, 0, 89, 71, 5, kSunCore);
  panel(c, 0);
  // The star button's place (tile star.select stands there when it is lit).
  starSign(c, 0, 0, 224, 128, 5, kStarDim);
}

void starBg(const CellCanvas& c) {
  fill(c, 1, kSpace);
  for (int x = 0; x < 164; ++x) {
    const int mid = 72 + static_cast<int>(std::lround(18 * std::sin(x * 0.045)));
    for (int y = mid - 14; y <= mid + 14; ++y)
      c.put(1, 0, x, y, (x * 7 + y * 3) % 11 == 0 ? kNebulaLight : kNebula);
  }
  starField(c, 1, 31, 200);
  panel(c, 1);
}

void frameTop(const CellCanvas& c) {
  c.rect(2, 0, 0, 0, 239, 2, kFrame);
  c.rect(2, 0, 0, 141, 239, 143, kFrame);
  c.rect(2, 0, 0, 0, 2, 143, kFrame);
  c.rect(2, 0, 237, 0, 239, 143, kFrame);
  c.rect(2, 0, 3, 3, 236, 3, kFrameDark);
  c.rect(2, 0, 3, 140, 236, 140, kFrameDark);
  c.rect(2, 0, 3, 3, 3, 140, kFrameDark);
  c.rect(2, 0, 236, 3, 236, 140, kFrameDark);
}

// A planet disc with a lit side and a band.
void planet(const CellCanvas& c, int col, uint32_t body, uint32_t dark, uint32_t band) {
  c.disc(col, 0, 10, 10, 7.5, kOutline);
  c.disc(col, 0, 10, 10, 6.5, dark);
  c.disc(col, 0, 9, 9, 5.5, body);
  for (int x = 3; x <= 16; ++x) c.put(col, 0, x, 11, band);
  c.put(col, 0, 7, 6, kStar);
}

void ring(const CellCanvas& c, int col, int row, double r, uint32_t colour, int gap) {
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const double dx = x + 0.5 - 10, dy = y + 0.5 - 10, d = std::sqrt(dx * dx + dy * dy);
      if (d <= r && d > r - 1.2 && ((x + y) % gap != 0)) c.put(col, row, x, y, colour);
    }
}

void icons(const CellCanvas& c) {
  planet(c, 0, argb(255, 196, 104, 60), argb(255, 120, 56, 34), argb(255, 160, 80, 44));
  planet(c, 1, argb(255, 70, 180, 150), argb(255, 30, 100, 96), argb(255, 236, 240, 230));
  planet(c, 2, argb(255, 150, 96, 200), argb(255, 80, 50, 120), argb(255, 190, 150, 230));
  planet(c, 3, argb(255, 236, 120, 40), argb(255, 150, 50, 20), argb(255, 255, 200, 90));
  // Row 1: the selection ring, two frames; the suns.
  ring(c, 0, 1, 9.5, kSelect, 5);
  ring(c, 1, 1, 9.5, kSelectDim, 3);
  c.disc(2, 1, 10, 10, 6.5, kSunGlow);
  c.disc(2, 1, 10, 10, 5, kSun);
  c.disc(2, 1, 9, 9, 2.5, kSunCore);
  c.disc(3, 1, 10, 10, 5.5, argb(255, 120, 30, 24));
  c.disc(3, 1, 10, 10, 4, argb(255, 220, 70, 50));
  c.disc(3, 1, 9, 9, 1.5, argb(255, 255, 170, 140));
  // Row 2: the star icons' selection ring and the current system's flag.
  ring(c, 0, 2, 9.8, kSelect, 4);
  ring(c, 1, 2, 9.8, kSelectDim, 2);
  for (int f = 0; f < 2; ++f) {
    const int col = 2 + f;
    c.rect(col, 2, 14, 0, 14, 7, kStar);
    c.rect(col, 2, 15, 0 + f, 19, 3 + f, argb(255, 90, 200, 120));
  }
  // Row 3: the star button lit.
  starSign(c, 0, 3, 10, 10, 7, kSelect);
  starSign(c, 1, 3, 10, 10, 8, kSelectDim);
  starSign(c, 1, 3, 10, 10, 5, kSelect);
  // The telescope: a tube pointing up to the right on a tripod.
  for (int d = 0; d < 9; ++d) c.rect(2, 3, 5 + d, 10 - d, 7 + d, 12 - d, d < 7 ? kFrame : kStar);
  for (int y = 12; y < 20; ++y) {
    c.put(2, 3, 10 - (y - 12) / 2, y, kFrameDark);
    c.put(2, 3, 10, y, kFrameDark);
    c.put(2, 3, 10 + (y - 12) / 2, y, kFrameDark);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* bgOut = argc > 1 ? argv[1] : "data/core/tiles/nav_bg.png";
  const char* orbitsOut = argc > 2 ? argv[2] : "data/core/tiles/nav_orbits.png";
  const char* iconsOut = argc > 3 ? argv[3] : "data/core/tiles/nav_icons.png";
  CellCanvas bg{rt::make<BitmapData>(240 * 3, 144, true, 0), 240, 144};
  planetBg(bg);
  starBg(bg);
  frameTop(bg);
  if (int rc = writePngFile(bg.bmp, bgOut)) return rc;

  CellCanvas orbits{rt::make<BitmapData>(240 * 2, 144, true, 0), 240, 144};
  ellipseRing(orbits, 0, 90, 72, 40, 24, kOrbit);
  ellipseRing(orbits, 1, 90, 72, 68, 40, kOrbit);
  if (int rc = writePngFile(orbits.bmp, orbitsOut)) return rc;

  CellCanvas small{rt::make<BitmapData>(20 * 4, 20 * 4, true, 0), 20, 20};
  icons(small);
  return writePngFile(small.bmp, iconsOut);
}
