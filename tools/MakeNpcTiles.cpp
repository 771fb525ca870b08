// Writes the core data's art of the villagers, drawn from fixed shapes so the
// file is the same on every run. Every figure faces left (the game mirrors it
// to face right). npc_tiles.png, cells of 16 x 24 (160 x 120):
//   row 0  npc_body: skin (head, hands), in the grey 163 the look's colour tints;
//   row 1  npc_clothes: tunic and trousers, in grey for the "shirt" colour;
//   row 2  npc_hair: the hair, in grey for the "hair" colour;
//          in each of these rows the columns are the frames
//            0-1 idle (breathing), 2-5 walk, 6-7 talk (mouth open, shut), 8 listen (head bowed);
//   row 3  npc_keeper: the lamp keeper, in its own colours, with the same frames;
//   row 4  npc_indicator: the quest mark (column 0).
//
//   MakeNpcTiles [npc_tiles.png]   (default data/core/tiles/npc_tiles.png)
//
// Built by the CMake target make_npc_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_npc_tiles && build/debug/make_npc_tiles

#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kW = 16, kH = 24, kCols = 10, kRows = 5, kFrames = 9;

// The tinted layers' greys: the base the colour replaces, and its shade.
const uint32_t kGrey = argb(255, 163, 163, 163), kShade = argb(255, 118, 118, 118);
const uint32_t kEye = argb(255, 30, 24, 20), kMouth = argb(255, 90, 40, 40);
// The keeper's own colours.
const uint32_t kSkin = argb(255, 214, 170, 130), kCoat = argb(255, 70, 84, 120), kCoatHi = argb(255, 98, 114, 150);
const uint32_t kBeard = argb(255, 200, 196, 186), kBoot = argb(255, 60, 42, 30), kLamp = argb(255, 250, 210, 90);
const uint32_t kMark = argb(255, 250, 214, 60), kMarkEdge = argb(255, 120, 80, 10);

// One frame's pose: the breathing lift, the stride, the mouth and the bow.
struct Pose {
  int lift;    // 0 or 1: the upper body one pixel up
  int stride;  // -2 .. 2: the legs apart
  bool mouth;  // the mouth open
  bool bow;    // the head bowed (listening)
};

const Pose kPoses[kFrames] = {{0, 0, false, false}, {1, 0, false, false}, {0, 1, false, false},
                              {0, 2, false, false}, {0, -1, false, false}, {0, -2, false, false},
                              {0, 0, true, false},  {0, 0, false, false},  {0, 0, false, true}};

// The skin: head (with the eye and the mouth) and the hands.
void body(const CellCanvas& c, int col, int row, const Pose& p, uint32_t skin, uint32_t shade) {
  const int top = 3 - p.lift + (p.bow ? 1 : 0);
  const int hx = p.bow ? 6 : 7;
  c.ellipse(col, row, hx + 0.5, top + 3.5, 3.2, 3.6, skin);
  c.put(col, row, hx - 2, top + 3, kEye);
  c.put(col, row, hx - 2, top + 5, p.mouth ? kMouth : shade);
  if (p.mouth) c.put(col, row, hx - 2, top + 6, kMouth);
  c.rect(col, row, 3, 15 - p.lift, 4, 16 - p.lift, skin);
  c.rect(col, row, 11, 15 - p.lift, 12, 16 - p.lift, shade);
}

// The clothes: tunic from the shoulders down and the trousers over the legs.
void clothes(const CellCanvas& c, int col, int row, const Pose& p, uint32_t cloth, uint32_t shade, uint32_t boot) {
  const int top = 10 - p.lift;
  c.rect(col, row, 5, top, 10, 18, cloth);
  c.rect(col, row, 4, top + 1, 4, 14 - p.lift, cloth);
  c.rect(col, row, 11, top + 1, 11, 14 - p.lift, shade);
  c.rect(col, row, 5, 18, 10, 18, shade);
  const int front = 6 - p.stride, back = 9 + p.stride;
  c.rect(col, row, front, 19, front + 1, 22, cloth);
  c.rect(col, row, back - 1, 19, back, 22, shade);
  c.rect(col, row, front - 1, 23, front + 1, 23, boot);
  c.rect(col, row, back - 1, 23, back + 1, 23, boot);
}

// The hair: a cap of hair over the back of the head.
void hair(const CellCanvas& c, int col, int row, const Pose& p, uint32_t h, uint32_t shade) {
  const int top = 3 - p.lift + (p.bow ? 1 : 0);
  const int hx = p.bow ? 6 : 7;
  c.rect(col, row, hx - 2, top, hx + 3, top, h);
  c.rect(col, row, hx - 1, top - 1, hx + 2, top - 1, h);
  c.rect(col, row, hx + 2, top + 1, hx + 3, top + 4, shade);
  c.put(col, row, hx - 3, top + 1, h);
}

// The lamp keeper: an old man with a white beard, a blue coat and a lamp.
void keeper(const CellCanvas& c, int col, const Pose& p) {
  clothes(c, col, 3, p, kCoat, kCoatHi, kBoot);
  body(c, col, 3, p, kSkin, kShade);
  const int top = 3 - p.lift + (p.bow ? 1 : 0);
  const int hx = p.bow ? 6 : 7;
  c.rect(col, 3, hx - 3, top + 6, hx + 1, top + 8, kBeard);
  if (p.mouth) c.put(col, 3, hx - 2, top + 6, kMouth);
  hair(c, col, 3, p, kBeard, kBeard);
  c.rect(col, 3, 2, 17 - p.lift, 3, 19 - p.lift, kLamp);
  c.put(col, 3, 2, 16 - p.lift, kBoot);
}

// The quest mark: an exclamation mark on a round plate.
void mark(const CellCanvas& c) {
  c.disc(0, 4, 8, 7, 6.5, kMarkEdge);
  c.disc(0, 4, 8, 7, 5.5, kMark);
  c.rect(0, 4, 7, 3, 8, 8, kMarkEdge);
  c.rect(0, 4, 7, 10, 8, 11, kMarkEdge);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/npc_tiles.png";
  CellCanvas c{rt::make<BitmapData>(kW * kCols, kH * kRows, true, 0), kW, kH};
  for (int f = 0; f < kFrames; ++f) {
    const Pose& p = kPoses[f];
    body(c, f, 0, p, kGrey, kShade);
    clothes(c, f, 1, p, kGrey, kShade, kShade);
    hair(c, f, 2, p, kGrey, kShade);
    keeper(c, f, p);
  }
  mark(c);
  return writePngFile(c.bmp, out);
}
