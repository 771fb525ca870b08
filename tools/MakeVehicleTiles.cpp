// Writes the core data's art of the fleet yard's vehicles, drawn from fixed
// shapes so the files are the same on every run. Vehicles are drawn facing
// left (their front on the left edge of the cell).
//   vehicle_tiles.png, cells of 32 x 32 (256 x 224), one row per vehicle,
//   columns 0 rest, 1-2 moving, 3-4 working (digging, taking off, diving,
//   leaping), 5 hit, 6-7 blocking behind the shield:
//     row 0 fleet_rig:     a tracked digger with a drill on its front;
//     row 1 fleet_skiff:   a small boat with a cabin and a mast;
//     row 2 fleet_glider:  a propeller plane on skids;
//     row 3 fleet_diver:   a round submarine with a porthole and a fin;
//     row 4 fleet_hopper:  a body on two spring legs;
//     row 5 fleet_rocket:  an upright rocket with a window and fins;
//     row 6: 0 fleet_workshop (the yard's workshop, a shed with a crane),
//            1 fleet_hatch (the rig's inner hatch), 2 fleet_post (the yard
//            post), 3 fleet_shield (a ring of light), 4-5 its blocked hits,
//            front and back.
//   vehicle_icons.png, cells of 16 x 16 (128 x 32): row 0 the abilities'
//     buttons, 0 horn, 1 lamp, 2 boost, 3 sonar, 4 spring, 5 beacon, 6 anchor,
//     7 rest; row 1 the vehicles' icons (their rest frames at half size, in
//     the order of the rows above).
//
//   MakeVehicleTiles [vehicle_tiles.png vehicle_icons.png]
//     (default data/core/tiles/vehicle_tiles.png and data/core/tiles/vehicle_icons.png)
//
// Built by the CMake target make_vehicle_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_vehicle_tiles && build/debug/make_vehicle_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

const uint32_t kOutline = argb(255, 34, 30, 36);
const uint32_t kYellow = argb(255, 232, 184, 52), kYellowDark = argb(255, 168, 120, 28);
const uint32_t kSteel = argb(255, 150, 158, 170), kSteelDark = argb(255, 90, 96, 108),
               kSteelLight = argb(255, 204, 210, 220);
const uint32_t kTread = argb(255, 52, 50, 56), kTreadLight = argb(255, 96, 94, 100);
const uint32_t kWood = argb(255, 150, 98, 54), kWoodDark = argb(255, 100, 62, 32);
const uint32_t kWhite = argb(255, 236, 236, 228), kRed = argb(255, 206, 62, 48), kRedDark = argb(255, 140, 36, 30);
const uint32_t kGlass = argb(255, 120, 200, 236), kGlassDark = argb(255, 60, 130, 180);
const uint32_t kTeal = argb(255, 48, 150, 140), kTealDark = argb(255, 26, 96, 90);
const uint32_t kGreen = argb(255, 110, 170, 70), kGreenDark = argb(255, 64, 112, 40);
const uint32_t kFlame = argb(255, 250, 170, 40), kFlameHot = argb(255, 255, 236, 140);
const uint32_t kHit = argb(255, 255, 255, 255);
const uint32_t kShield = argb(160, 120, 220, 255), kShieldEdge = argb(220, 190, 240, 255);

// The hit frame: the same body flashed white along its outline.
void flash(const CellCanvas& c, int col, int row) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t p = static_cast<uint32_t>(c.bmp->getPixel32(col * 32 + x, row * 32 + y));
      if ((p >> 24) != 0 && (x + y) % 2 == 0) c.put(col, row, x, y, kHit);
    }
}

// A glowing arc on the body's back while it blocks (columns 6-7).
void guard(const CellCanvas& c, int col, int row, int phase) {
  for (int y = 4; y < 30; ++y) {
    const double dy = (y - 17) / 13.0;
    const int x = 30 - static_cast<int>(std::lround(4 * (1 - dy * dy)));
    c.put(col, row, x, y, phase ? kShieldEdge : kShield);
    c.put(col, row, x - 1, y, kShield);
  }
}

// Copies one cell into another, so a frame can start from the rest pose.
void copyCell(const CellCanvas& c, int fromCol, int fromRow, int toCol, int toRow) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t p = static_cast<uint32_t>(c.bmp->getPixel32(fromCol * 32 + x, fromRow * 32 + y));
      if ((p >> 24) != 0) c.put(toCol, toRow, x, y, p);
    }
}

// Row 0: the rig. Tracks along the bottom, a yellow cab with a window, the
// drill cone on the left that turns (its stripes shift) while it digs.
void rigBody(const CellCanvas& c, int col, int tread, int drill) {
  c.rect(col, 0, 6, 24, 29, 31, kOutline);
  c.rect(col, 0, 7, 25, 28, 30, kTread);
  for (int x = 8 + tread; x < 28; x += 4) c.rect(col, 0, x, 26, x + 1, 29, kTreadLight);
  c.rect(col, 0, 9, 10, 28, 23, kOutline);
  c.rect(col, 0, 10, 11, 27, 23, kYellow);
  c.rect(col, 0, 10, 20, 27, 23, kYellowDark);
  c.rect(col, 0, 13, 13, 19, 18, kGlassDark);
  c.rect(col, 0, 14, 13, 19, 16, kGlass);
  c.rect(col, 0, 23, 6, 25, 10, kSteelDark);  // the exhaust
  // The drill: a cone pointing left, its stripes turned by `drill`.
  for (int x = 0; x <= 9; ++x) {
    const int half = x * 7 / 9;
    for (int y = 18 - half; y <= 18 + half; ++y) {
      const bool stripe = ((x + y + drill * 2) / 2) % 2 == 0;
      c.put(col, 0, x, y, stripe ? kSteelLight : kSteel);
    }
  }
}

// Row 1: the skiff. A wooden hull with a white cabin and a short mast.
void skiffBody(const CellCanvas& c, int col, int bob, bool wake) {
  const int b = bob;
  for (int y = 20; y <= 28; ++y) {
    const int inset = (y - 20) / 2;
    c.rect(col, 1, 1 + inset + (y > 24 ? 2 : 0), y + b, 30 - inset / 2, y + b, y < 23 ? kWood : kWoodDark);
  }
  c.rect(col, 1, 1, 19 + b, 30, 19 + b, kOutline);
  c.rect(col, 1, 12, 11 + b, 24, 18 + b, kWhite);
  c.rect(col, 1, 14, 13 + b, 17, 16 + b, kGlass);
  c.rect(col, 1, 19, 13 + b, 22, 16 + b, kGlass);
  c.rect(col, 1, 18, 2 + b, 18, 10 + b, kWoodDark);
  c.rect(col, 1, 19, 2 + b, 22, 4 + b, kRed);
  if (wake)
    for (int x = 24; x < 32; x += 3) c.put(col, 1, x, 29, kWhite);
}

// Row 2: the glider. A fuselage with wings, a propeller on its nose and
// skids below; the propeller blur alternates while it moves.
void gliderBody(const CellCanvas& c, int col, int prop, int lift) {
  const int l = -lift;
  c.ellipse(col, 2, 16, 18 + l, 13, 5, kOutline);
  c.ellipse(col, 2, 16, 18 + l, 12, 4, kRed);
  c.rect(col, 2, 6, 16 + l, 27, 16 + l, kWhite);
  c.rect(col, 2, 10, 12 + l, 15, 15 + l, kGlass);
  c.rect(col, 2, 11, 20 + l, 24, 21 + l, kRedDark);  // the wing, seen edge on
  c.rect(col, 2, 26, 9 + l, 29, 17 + l, kRed);        // the tail fin
  c.rect(col, 2, 2, 17 + l, 3, 19 + l, kSteelDark);   // the nose
  if (prop == 0)
    c.rect(col, 2, 1, 10 + l, 1, 26 + l, kSteelLight);
  else
    c.rect(col, 2, 1, 14 + l, 1, 22 + l, kSteelLight);
  c.rect(col, 2, 12, 23 + l, 12, 29 + l, kSteelDark);
  c.rect(col, 2, 20, 23 + l, 20, 29 + l, kSteelDark);
  c.rect(col, 2, 9, 30 + l, 23, 30 + l, kSteel);
}

// Row 3: the diver. A round hull with a porthole, a fin on top and a
// propeller at the back; bubbles rise from it while it works.
void diverBody(const CellCanvas& c, int col, int prop, bool bubbles) {
  c.ellipse(col, 3, 15, 20, 14, 9, kOutline);
  c.ellipse(col, 3, 15, 20, 13, 8, kTeal);
  c.ellipse(col, 3, 15, 24, 12, 3, kTealDark);
  c.rect(col, 3, 13, 7, 20, 12, kTeal);
  c.rect(col, 3, 13, 7, 20, 7, kOutline);
  c.rect(col, 3, 15, 3, 15, 7, kSteelDark);  // the periscope
  c.rect(col, 3, 12, 3, 15, 3, kSteelDark);
  c.disc(col, 3, 9, 19, 3.5, kSteelLight);
  c.disc(col, 3, 9, 19, 2.5, kGlass);
  c.rect(col, 3, 29, 15 + prop, 30, 25 - prop, kSteel);
  if (bubbles) {
    c.disc(col, 3, 4, 8, 1.5, kGlass);
    c.disc(col, 3, 7, 4, 1.0, kGlass);
  }
}

// Row 4: the hopper. A green body on two spring legs; `squash` shortens
// the springs (0 standing, 1 crouched, -1 stretched in the leap).
void hopperBody(const CellCanvas& c, int col, int squash) {
  const int top = 6 + squash * 3;
  c.ellipse(col, 4, 16, top + 7, 12, 7, kOutline);
  c.ellipse(col, 4, 16, top + 7, 11, 6, kGreen);
  c.rect(col, 4, 8, top + 4, 14, top + 8, kGlass);
  c.rect(col, 4, 5, top + 10, 27, top + 12, kGreenDark);
  const int legTop = top + 13, legBottom = 30;
  for (int lx : {10, 22})
    for (int y = legTop; y <= legBottom; ++y) c.put(col, 4, lx + ((y - legTop) % 4 < 2 ? 0 : 1), y, kSteelLight);
  c.rect(col, 4, 7, 30, 13, 31, kSteelDark);
  c.rect(col, 4, 19, 30, 25, 31, kSteelDark);
}

// Row 5: the rocket. Upright, with a window, red fins and, while it lifts,
// a flame below.
void rocketBody(const CellCanvas& c, int col, int flame) {
  for (int y = 1; y <= 26; ++y) {
    const int half = y < 8 ? (y * 6) / 7 : 6;
    c.rect(col, 5, 16 - half, y, 15 + half, y, y < 8 ? kRed : kWhite);
    c.put(col, 5, 16 - half - 1, y, kOutline);
    c.put(col, 5, 16 + half, y, kOutline);
  }
  c.disc(col, 5, 16, 13, 3.5, kSteelDark);
  c.disc(col, 5, 16, 13, 2.5, kGlass);
  c.rect(col, 5, 5, 20, 9, 28, kRed);
  c.rect(col, 5, 22, 20, 26, 28, kRed);
  c.rect(col, 5, 12, 27, 19, 28, kSteelDark);
  if (flame > 0) {
    c.rect(col, 5, 13, 29, 18, 31, kFlame);
    c.rect(col, 5, 15, 29, 16, 29 + flame, kFlameHot);
  }
}

void workshop(const CellCanvas& c) {
  c.rect(0, 6, 2, 12, 27, 31, kSteelDark);
  c.rect(0, 6, 3, 13, 26, 31, kSteel);
  for (int x = 3; x <= 26; x += 3) c.rect(0, 6, x, 13, x, 31, kSteelDark);
  c.rect(0, 6, 8, 19, 21, 31, kTread);  // the wide door
  c.rect(0, 6, 8, 19, 21, 19, kYellow);
  c.rect(0, 6, 1, 10, 28, 12, kYellowDark);  // the roof
  // The crane over the roof.
  c.rect(0, 6, 27, 1, 28, 10, kYellow);
  c.rect(0, 6, 14, 1, 28, 2, kYellow);
  c.rect(0, 6, 15, 3, 15, 7, kSteelLight);
  c.rect(0, 6, 14, 8, 16, 9, kSteelDark);
}

void hatch(const CellCanvas& c) {
  c.rect(1, 6, 8, 6, 23, 31, kOutline);
  c.rect(1, 6, 9, 7, 22, 31, kYellowDark);
  c.disc(1, 6, 16, 16, 5.5, kSteelDark);
  c.disc(1, 6, 16, 16, 4.5, kGlass);
  c.rect(1, 6, 19, 24, 21, 25, kSteelLight);  // the handle
}

void post(const CellCanvas& c) {
  c.rect(2, 6, 15, 8, 17, 31, kSteelDark);
  c.rect(2, 6, 6, 9, 26, 15, kYellow);
  c.rect(2, 6, 6, 9, 26, 9, kYellowDark);
  // A small boat and a wing drawn on the board.
  c.rect(2, 6, 9, 12, 14, 13, kWoodDark);
  c.rect(2, 6, 18, 11, 24, 11, kRed);
  c.rect(2, 6, 20, 12, 21, 13, kRed);
}

void shield(const CellCanvas& c, int col, int hitSide) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r > 15.5 || r < 13.5) continue;
      const bool bright = hitSide == 0 || (hitSide < 0 ? dx < 0 : dx > 0);
      c.put(col, 6, x, y, bright && hitSide != 0 ? kHit : (r > 14.5 ? kShieldEdge : kShield));
    }
}

// The abilities' buttons, 16 x 16.
void icons(const CellCanvas& c) {
  for (int i = 0; i < 8; ++i) {
    c.disc(i, 0, 8, 8, 7.5, kOutline);
    c.disc(i, 0, 8, 8, 6.5, kSteelDark);
  }
  // 0 horn: a flared bell.
  for (int x = 4; x <= 11; ++x) c.rect(0, 0, x, 8 - (x - 4) / 2, x, 8 + (x - 4) / 2, kYellow);
  // 1 lamp: a bulb with rays.
  c.disc(1, 0, 8, 7, 3, kFlameHot);
  c.rect(1, 0, 7, 10, 9, 12, kSteelLight);
  c.put(1, 0, 3, 4, kFlameHot);
  c.put(1, 0, 12, 4, kFlameHot);
  // 2 boost: two chevrons.
  for (int k = 0; k < 2; ++k)
    for (int d = 0; d < 4; ++d) {
      c.put(2, 0, 4 + k * 4 + d, 4 + d, kFlame);
      c.put(2, 0, 4 + k * 4 + d, 11 - d, kFlame);
    }
  // 3 sonar: rings around a dot.
  c.disc(3, 0, 8, 8, 1.5, kGlass);
  for (double a = 0; a < 6.28; a += 0.2) {
    c.put(3, 0, static_cast<int>(8 + 4 * std::cos(a)), static_cast<int>(8 + 4 * std::sin(a)), kGlass);
    c.put(3, 0, static_cast<int>(8 + 6 * std::cos(a)), static_cast<int>(8 + 6 * std::sin(a)), kGlassDark);
  }
  // 4 spring: a zigzag.
  for (int y = 3; y <= 12; ++y) c.put(4, 0, 6 + (y % 4 < 2 ? 0 : 3), y, kGreen);
  c.rect(4, 0, 5, 13, 10, 13, kSteelLight);
  // 5 beacon: a red light on a stand.
  c.disc(5, 0, 8, 6, 2.5, kRed);
  c.rect(5, 0, 7, 9, 8, 12, kSteelLight);
  // 6 anchor.
  c.rect(6, 0, 7, 3, 8, 12, kSteelLight);
  c.rect(6, 0, 5, 5, 10, 5, kSteelLight);
  c.rect(6, 0, 4, 11, 11, 12, kSteelLight);
  // 7 rest: a crescent moon.
  c.disc(7, 0, 8, 8, 4.5, kYellow);
  c.disc(7, 0, 10, 6, 4, kSteelDark);
}

// A vehicle's icon: its rest frame (cell 0 of its row) at half size, each
// icon pixel taken from the first opaque pixel of its 2 x 2 block.
void shrink(const CellCanvas& big, const CellCanvas& small, int row) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      for (int k = 0; k < 4; ++k) {
        const uint32_t p =
            static_cast<uint32_t>(big.bmp->getPixel32(2 * x + (k & 1), row * 32 + 2 * y + (k >> 1)));
        if ((p >> 24) != 0) {
          small.put(row, 1, x, y, p);
          break;
        }
      }
}

}  // namespace

int main(int argc, char** argv) {
  const char* tilesOut = argc > 1 ? argv[1] : "data/core/tiles/vehicle_tiles.png";
  const char* iconsOut = argc > 2 ? argv[2] : "data/core/tiles/vehicle_icons.png";
  CellCanvas big{rt::make<BitmapData>(32 * 8, 32 * 7, true, 0), 32, 32};
  // Columns 0-4 of each vehicle row: rest, moving twice, working twice.
  rigBody(big, 0, 0, 0);
  rigBody(big, 1, 1, 0);
  rigBody(big, 2, 2, 0);
  rigBody(big, 3, 1, 1);
  rigBody(big, 4, 2, 2);
  skiffBody(big, 0, 0, false);
  skiffBody(big, 1, 0, true);
  skiffBody(big, 2, 1, true);
  skiffBody(big, 3, 1, false);
  skiffBody(big, 4, 0, false);
  gliderBody(big, 0, 0, 0);
  gliderBody(big, 1, 0, 0);
  gliderBody(big, 2, 1, 0);
  gliderBody(big, 3, 1, 1);
  gliderBody(big, 4, 0, 2);
  diverBody(big, 0, 0, false);
  diverBody(big, 1, 1, false);
  diverBody(big, 2, 2, false);
  diverBody(big, 3, 1, true);
  diverBody(big, 4, 2, true);
  hopperBody(big, 0, 0);
  hopperBody(big, 1, 0);
  hopperBody(big, 2, 1);
  hopperBody(big, 3, 1);
  hopperBody(big, 4, -1);
  rocketBody(big, 0, 0);
  rocketBody(big, 1, 0);
  rocketBody(big, 2, 0);
  rocketBody(big, 3, 1);
  rocketBody(big, 4, 2);
  for (int row = 0; row < 6; ++row) {
    copyCell(big, 0, row, 5, row);
    flash(big, 5, row);
    copyCell(big, 0, row, 6, row);
    guard(big, 6, row, 0);
    copyCell(big, 0, row, 7, row);
    guard(big, 7, row, 1);
  }
  workshop(big);
  hatch(big);
  post(big);
  shield(big, 3, 0);
  shield(big, 4, -1);
  shield(big, 5, 1);
  if (int rc = writePngFile(big.bmp, tilesOut)) return rc;

  CellCanvas small{rt::make<BitmapData>(16 * 8, 32, true, 0), 16, 16};
  icons(small);
  for (int row = 0; row < 6; ++row) shrink(big, small, row);
  return writePngFile(small.bmp, iconsOut);
}
