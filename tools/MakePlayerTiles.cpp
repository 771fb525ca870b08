// Writes the core data's player sheet: cells of 16 x 24 pixels, 16 across and
// 6 down (256 x 144). All art is drawn in the grey 163 (0xA3A3A3) with darker
// outlines, so the game's multiplicative tint by a colour c gives c exactly on
// the grey. Drawn from fixed shapes, so the file is the same on every run.
//   row 0: player_body  0-1 idle, 2-5 walk, 6-7 mining swing, 8 hit, 9 fly,
//          10 swim, 11 lying dead (the head, hands and legs)
//   row 1: player_shirt the torso over each body cell of row 0
//   row 2: hair         a cap of hair, the same in every column
//   row 3: beard        0-1 two beard shapes; 8-9 projectile (an arrow, two
//          frames)
//   row 4: player_arms  arms over body cells 0-11; player_top 12-13 (a swoosh)
//   row 5: tool 0-3 (a held tool at rest and in three swing poses),
//          tool_arms 4-7 (the hands holding it in those poses),
//          equip_head 8-9 (a helmet, two frames), equip_pack 10-11 (a pack),
//          death 12-14 (a puff that fades)
//
//   MakePlayerTiles [out.png]     (default data/core/tiles/player_tiles.png)
//
// Built by the CMake target make_player_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_player_tiles && build/debug/make_player_tiles

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

constexpr int W = 16, H = 24;
constexpr uint32_t GREY = 0xFFA3A3A3u, DARK = 0xFF5A5A5Au;

uint32_t alpha(int a, uint32_t c) { return (static_cast<uint32_t>(a < 0 ? 0 : a > 255 ? 255 : a) << 24) | (c & 0xFFFFFFu); }

struct Sheet {
  rt::Ref<platform::display::BitmapData> bmp = rt::make<platform::display::BitmapData>(16 * W, 6 * H, true, 0);
  void put(int cx, int cy, int x, int y, uint32_t c) const {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    bmp->setPixel32(cx * W + x, cy * H + y, static_cast<int32_t>(c));
  }
  // A filled box with a dark rim.
  void box(int cx, int cy, int x0, int y0, int x1, int y1) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) put(cx, cy, x, y, x == x0 || x == x1 || y == y0 || y == y1 ? DARK : GREY);
  }
  void line(int cx, int cy, int x0, int y0, int x1, int y1, uint32_t c) const {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i)
      put(cx, cy, x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), c);
  }
};

// Leg swing of a body cell: walk frames step, others stand.
int legShift(int cell) {
  static const int shifts[12] = {0, 0, -2, 0, 2, 0, 0, 0, 1, 0, 0, 0};
  return shifts[cell];
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/player_tiles.png";
  Sheet s;
  for (int c = 0; c < 12; ++c) {
    const int bob = c == 1 || c == 3 || c == 5 ? 1 : 0;
    if (c == 11) {
      // Lying dead: head and body along the floor.
      s.box(c, 0, 1, 18, 5, 22);
      s.box(c, 1, 6, 18, 14, 22);
      s.box(c, 4, 6, 17, 12, 17);
      continue;
    }
    s.box(c, 0, 5, 2 + bob, 10, 8 + bob);                      // head
    s.line(c, 0, 6 + legShift(c), 16, 6 + legShift(c), 23, DARK);  // legs
    s.line(c, 0, 9 - legShift(c), 16, 9 - legShift(c), 23, DARK);
    s.box(c, 1, 4, 9 + bob, 11, 16 + bob);                     // torso
    // Arms: down at the side, raised for the swing, forward for hit and fly.
    const bool up = c == 6 || c == 8 || c == 9;
    s.line(c, 4, 3, 10 + bob, up ? 1 : 3, up ? 6 : 15, GREY);
    s.line(c, 4, 12, 10 + bob, c == 7 ? 15 : 12, c == 7 ? 12 : 15, GREY);
  }
  for (int c = 0; c < 16; ++c)
    for (int x = 4; x <= 11; ++x) s.put(c, 2, x, 1 + (x == 4 || x == 11 ? 1 : 0), GREY);
  for (int x = 5; x <= 10; ++x) s.put(0, 3, x, 9, GREY), s.put(0, 3, x, 10, GREY);
  for (int x = 6; x <= 9; ++x) s.put(1, 3, x, 9, GREY), s.put(1, 3, x, 10, GREY), s.put(1, 3, x, 11, GREY);
  for (int f = 0; f < 2; ++f) {
    s.line(8 + f, 3, 2, 12, 13, 12, GREY);
    s.line(8 + f, 3, 13, 12, 10 + f, 10, DARK);
    s.line(8 + f, 3, 13, 12, 10 + f, 14, DARK);
  }
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 6; ++i) s.put(12 + f, 4, 10 + i, 4 + i + 3 * f, alpha(200 - 30 * i, GREY));
  for (int p = 0; p < 4; ++p) {
    // The tool: a handle and a head, turned further each pose.
    const double a = -0.6 + 0.7 * p;
    const int hx = 8 + static_cast<int>(std::lround(7 * std::sin(a))), hy = 12 - static_cast<int>(std::lround(7 * std::cos(a)));
    s.line(p, 5, 8, 14, hx, hy, DARK);
    s.box(p, 5, hx - 1, hy - 1, hx + 1, hy + 1);
    s.box(4 + p, 5, 7, 13, 9, 15);  // the hands on the handle
  }
  for (int f = 0; f < 2; ++f) s.box(8 + f, 5, 4, 1 + f, 11, 4 + f);
  for (int f = 0; f < 2; ++f) s.box(10 + f, 5, 1, 9 + f, 4, 16 + f);
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const double r = std::hypot(x - 7.5, y - 14.0);
        if (r < 3 + 2 * f) s.put(12 + f, 5, x, y, alpha(220 - 70 * f, GREY));
      }
  return writePngFile(s.bmp, out);
}
