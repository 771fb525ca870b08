// Writes the art of the keeper's tale, the hamlet's cutscene, drawn from
// fixed shapes so the files are the same on every run:
//   scene_tiles.png, one row of 32 x 32 portrait cells:
//     0-1   the lamp keeper at rest (eyes open, then closed: a blink),
//     2-3   the keeper talking (mouth shut, then open),
//     4-5   the young miner at rest,
//     6-7   the miner talking;
//   scene_backdrop.png, 256 x 144: dusk over the hills, the keeper's tower
//   and its lamp.
//
//   MakeSceneTiles [folder]   (default data/core/tiles)
//
// Built by the CMake target make_scene_tiles (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_scene_tiles && build/debug/make_scene_tiles

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kCells = 8;

struct Look {
  uint32_t skin, hair, coat, trim;
};

const uint32_t kEye = argb(255, 30, 25, 25), kMouth = argb(255, 120, 40, 40), kLid = argb(255, 0, 0, 0);
const Look kKeeper{argb(255, 224, 184, 150), argb(255, 200, 200, 205), argb(255, 50, 70, 120), argb(255, 230, 200, 90)};
const Look kMiner{argb(255, 200, 150, 110), argb(255, 110, 60, 30), argb(255, 140, 90, 50), argb(255, 240, 220, 80)};

// One portrait: shoulders, a head, hair, eyes (closed on a blink) and a
// mouth (open while talking). The miner wears a helmet with a lamp.
void portrait(const CellStrip& t, int cell, const Look& look, bool blink, bool open, bool helmet) {
  t.rect(cell, 4, 24, 27, 31, look.coat);
  t.rect(cell, 14, 24, 17, 31, look.trim);
  t.rect(cell, 10, 8, 21, 23, look.skin);
  t.rect(cell, 13, 22, 18, 24, look.skin);
  if (helmet) {
    t.rect(cell, 8, 3, 23, 8, look.trim);
    t.rect(cell, 14, 4, 17, 7, argb(255, 255, 255, 210));
  } else {
    t.rect(cell, 9, 4, 22, 8, look.hair);
    t.rect(cell, 9, 8, 10, 16, look.hair);
    t.rect(cell, 21, 8, 22, 16, look.hair);
  }
  if (blink) {
    t.rect(cell, 12, 13, 14, 13, kLid);
    t.rect(cell, 17, 13, 19, 13, kLid);
  } else {
    t.rect(cell, 12, 12, 13, 14, kEye);
    t.rect(cell, 18, 12, 19, 14, kEye);
  }
  if (open)
    t.rect(cell, 14, 18, 17, 21, kMouth);
  else
    t.rect(cell, 13, 19, 18, 19, kMouth);
}

// The backdrop: a dusk gradient, two hill lines, the tower and its lamp.
void backdrop(const rt::Ref<BitmapData>& b) {
  for (int y = 0; y < 144; ++y)
    for (int x = 0; x < 256; ++x) {
      const double k = y / 143.0;
      uint32_t c = argb(255, static_cast<int>(70 + 150 * k), static_cast<int>(50 + 60 * k), static_cast<int>(110 - 40 * k));
      const double far = 100 + 10 * std::sin(x / 23.0);
      const double near = 118 + 8 * std::sin(x / 15.0 + 1.5);
      if (y > far) c = argb(255, 60, 70, 80);
      if (y > near) c = argb(255, 40, 55, 45);
      if (x >= 196 && x < 212 && y >= 50 && y <= near) c = argb(255, 150, 145, 140);
      if (x >= 193 && x < 215 && y >= 44 && y < 50) c = argb(255, 80, 60, 50);
      if (x >= 200 && x < 208 && y >= 36 && y < 44) c = argb(255, 255, 220, 120);
      b->setPixel32(x, y, static_cast<int32_t>(c));
    }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/tiles";
  CellStrip t{rt::make<BitmapData>(32 * kCells, 32, true, 0), 32, 32};
  portrait(t, 0, kKeeper, false, false, false);
  portrait(t, 1, kKeeper, true, false, false);
  portrait(t, 2, kKeeper, false, false, false);
  portrait(t, 3, kKeeper, false, true, false);
  portrait(t, 4, kMiner, false, false, true);
  portrait(t, 5, kMiner, true, false, true);
  portrait(t, 6, kMiner, false, false, true);
  portrait(t, 7, kMiner, false, true, true);
  if (writePngFile(t.sheet.bmp, (folder + "/scene_tiles.png").c_str()) != 0) return 1;
  auto back = rt::make<BitmapData>(256, 144, true, 0);
  backdrop(back);
  return writePngFile(back, (folder + "/scene_backdrop.png").c_str());
}
