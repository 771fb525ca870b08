// Writes the core data's art of the hamlet and the quarry (the working
// villagers' places), drawn from fixed shapes so the files are the same on
// every run:
//   hamlet_tiles.png, cells of 32 x 32 (96 x 32):
//     0 hamlet_cottage: a cottage with a thatched roof, where villagers sleep;
//     1 hamlet_depot: a storage shed with a door and crates (the storehouse);
//     2 hamlet_sign: a wooden signpost pointing along the path;
//   hamlet_icons.png, cells of 16 x 16 (112 x 32), row 0:
//     0 achievement.hidden: a grey badge with a question mark;
//     1-2 the first errand's achievement, locked (grey) and gained (a gold star);
//     3-4 the hamlet's achievement, locked and gained (a green roof);
//     5-6 the caller's achievement, locked and gained (a blue ring);
//   row 1, columns 0-2: fishing_line, the line cast, the float in the water,
//     the line drawn in; column 3 letter.ico: the first errand's letter, a
//     sealed envelope.
//
//   MakeHamletTiles [hamlet_tiles.png hamlet_icons.png]
//     (default data/core/tiles/hamlet_tiles.png and data/core/tiles/hamlet_icons.png)
//
// Built by the CMake target make_hamlet_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_hamlet_tiles && build/debug/make_hamlet_tiles

#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

const uint32_t kWall = argb(255, 214, 196, 160), kWallShade = argb(255, 170, 150, 118);
const uint32_t kThatch = argb(255, 196, 160, 70), kThatchDark = argb(255, 140, 108, 40);
const uint32_t kWood = argb(255, 132, 90, 52), kWoodDark = argb(255, 88, 58, 32), kWoodLight = argb(255, 170, 122, 74);
const uint32_t kWindow = argb(255, 250, 226, 130), kDoor = argb(255, 96, 60, 34);
const uint32_t kGreyDark = argb(255, 80, 80, 86), kGrey = argb(255, 130, 130, 138), kGreyLight = argb(255, 176, 176, 182);
const uint32_t kGold = argb(255, 250, 206, 60), kGoldDark = argb(255, 168, 120, 20);
const uint32_t kGreen = argb(255, 84, 160, 70), kGreenDark = argb(255, 44, 100, 40);
const uint32_t kBlue = argb(255, 80, 150, 230), kBlueDark = argb(255, 36, 84, 150);
const uint32_t kLine = argb(255, 236, 236, 236), kFloat = argb(255, 230, 60, 50), kRipple = argb(255, 150, 200, 240);

void cottage(const CellCanvas& c) {
  // Walls on the ground, the roof a triangle above them.
  c.rect(0, 0, 4, 16, 27, 31, kWall);
  c.rect(0, 0, 4, 16, 5, 31, kWallShade);
  for (int y = 4; y <= 16; ++y) {
    const int half = (y - 4) * 14 / 12;
    c.rect(0, 0, 16 - half, y, 15 + half, y, (y % 3 == 0) ? kThatchDark : kThatch);
  }
  c.rect(0, 0, 13, 22, 18, 31, kDoor);
  c.put(0, 0, 17, 27, kGold);
  c.rect(0, 0, 7, 20, 10, 23, kWindow);
  c.rect(0, 0, 21, 20, 24, 23, kWindow);
  c.rect(0, 0, 22, 5, 24, 10, kWoodDark);  // the chimney
}

void depot(const CellCanvas& c) {
  c.rect(1, 0, 2, 10, 29, 31, kWood);
  for (int x = 2; x <= 29; x += 4) c.rect(1, 0, x, 10, x, 31, kWoodDark);
  c.rect(1, 0, 0, 7, 31, 10, kWoodDark);  // the flat roof
  c.rect(1, 0, 10, 16, 21, 31, kWoodLight);  // the wide door
  c.rect(1, 0, 10, 16, 21, 16, kWoodDark);
  c.rect(1, 0, 15, 16, 16, 31, kWoodDark);
  // Crates stacked beside it.
  c.rect(1, 0, 23, 24, 30, 31, kThatch);
  c.rect(1, 0, 23, 24, 30, 24, kThatchDark);
  c.rect(1, 0, 26, 24, 26, 31, kThatchDark);
}

void sign(const CellCanvas& c) {
  c.rect(2, 0, 14, 8, 17, 31, kWood);
  c.rect(2, 0, 14, 8, 14, 31, kWoodDark);
  // Two boards, one pointing left, one right.
  c.rect(2, 0, 6, 9, 25, 13, kWoodLight);
  for (int i = 0; i < 3; ++i) c.rect(2, 0, 26 + i, 10 + i / 2, 26 + i, 12 - i / 2, kWoodLight);
  c.rect(2, 0, 7, 17, 24, 21, kWoodLight);
  for (int i = 0; i < 3; ++i) c.rect(2, 0, 5 - i, 18 + i / 2, 5 - i, 20 - i / 2, kWoodLight);
  c.rect(2, 0, 9, 11, 21, 11, kWoodDark);
  c.rect(2, 0, 10, 19, 22, 19, kWoodDark);
}

// A round badge in cell i with an edge and a face colour.
void badge(const CellCanvas& c, int i, uint32_t edge, uint32_t face) {
  c.disc(i, 0, 8, 8, 7.5, edge);
  c.disc(i, 0, 8, 8, 6.5, face);
}

void star(const CellCanvas& c, int i, uint32_t col) {
  // Five points around the centre, each a short thick spoke.
  for (int k = 0; k < 5; ++k) {
    const double a = -M_PI / 2 + k * 2 * M_PI / 5;
    for (double r = 0; r <= 5.0; r += 0.5) c.disc(i, 0, 8 + r * std::cos(a), 8 + r * std::sin(a), 1.3 - r * 0.18, col);
  }
  c.disc(i, 0, 8, 8, 2.2, col);
}

void roof(const CellCanvas& c, int i, uint32_t col, uint32_t dark) {
  for (int y = 4; y <= 8; ++y) c.rect(i, 0, 8 - (y - 3), y, 7 + (y - 3), y, col);
  c.rect(i, 0, 5, 9, 10, 12, dark);
  c.rect(i, 0, 7, 10, 8, 12, col);
}

void ring(const CellCanvas& c, int i, uint32_t col, uint32_t dark) {
  c.disc(i, 0, 8, 8, 4.5, col);
  c.disc(i, 0, 8, 8, 2.5, dark);
  c.rect(i, 0, 12, 3, 13, 4, col);
  c.rect(i, 0, 2, 12, 3, 13, col);
}

void question(const CellCanvas& c, int i) {
  c.rect(i, 0, 6, 4, 9, 4, kGreyLight);
  c.rect(i, 0, 10, 5, 10, 7, kGreyLight);
  c.rect(i, 0, 8, 8, 9, 8, kGreyLight);
  c.rect(i, 0, 8, 9, 8, 10, kGreyLight);
  c.rect(i, 0, 8, 12, 8, 12, kGreyLight);
  c.rect(i, 0, 5, 5, 5, 5, kGreyLight);
}

// The fishing line: cast (a long arc out), fishing (the float on rippling
// water), catch (the line taut and short with a splash).
void line(const CellCanvas& c) {
  for (int x = 0; x < 16; ++x) {
    const double y = 1 + 0.06 * x * x;
    c.put(0, 1, x, static_cast<int>(y), kLine);
  }
  for (int x = 0; x < 12; ++x) c.put(1, 1, x, 2 + x, kLine);
  c.rect(1, 1, 11, 13, 13, 14, kFloat);
  c.rect(1, 1, 8, 15, 15, 15, kRipple);
  for (int y = 0; y < 12; ++y) c.put(2, 1, 3 + y / 3, y, kLine);
  c.disc(2, 1, 7, 13, 2.5, kRipple);
  c.rect(2, 1, 6, 12, 7, 13, kFloat);
}

// The letter of the first errand (row 1, column 3): a cream envelope with a
// darker rim, the flap's two folds and a red seal where they meet.
void letter(const CellCanvas& c) {
  const uint32_t paper = argb(255, 236, 226, 196), rim = argb(255, 150, 126, 90), fold = argb(255, 196, 180, 146);
  c.rect(3, 1, 1, 4, 14, 12, rim);
  c.rect(3, 1, 2, 5, 13, 11, paper);
  for (int i = 0; i < 5; ++i) {
    c.put(3, 1, 2 + i, 5 + i, fold);
    c.put(3, 1, 13 - i, 5 + i, fold);
  }
  c.rect(3, 1, 7, 9, 8, 10, argb(255, 190, 40, 40));
}

}  // namespace

int main(int argc, char** argv) {
  const char* tilesOut = argc > 1 ? argv[1] : "data/core/tiles/hamlet_tiles.png";
  const char* iconsOut = argc > 2 ? argv[2] : "data/core/tiles/hamlet_icons.png";
  CellCanvas big{rt::make<BitmapData>(32 * 3, 32, true, 0), 32, 32};
  cottage(big);
  depot(big);
  sign(big);
  if (int rc = writePngFile(big.bmp, tilesOut)) return rc;

  CellCanvas icons{rt::make<BitmapData>(16 * 7, 32, true, 0), 16, 16};
  badge(icons, 0, kGreyDark, kGrey);
  question(icons, 0);
  badge(icons, 1, kGreyDark, kGrey);
  star(icons, 1, kGreyLight);
  badge(icons, 2, kGoldDark, argb(255, 120, 70, 20));
  star(icons, 2, kGold);
  badge(icons, 3, kGreyDark, kGrey);
  roof(icons, 3, kGreyLight, kGreyDark);
  badge(icons, 4, kGreenDark, argb(255, 214, 236, 190));
  roof(icons, 4, kGreen, kGreenDark);
  badge(icons, 5, kGreyDark, kGrey);
  ring(icons, 5, kGreyLight, kGreyDark);
  badge(icons, 6, kBlueDark, argb(255, 210, 228, 250));
  ring(icons, 6, kBlue, kBlueDark);
  line(icons);
  letter(icons);
  return writePngFile(icons.bmp, iconsOut);
}
