// Writes the core data's small tilesheet: four rows of eight 16 x 16 tiles
// (128 x 64), drawn from a fixed hash so the file is the same on every run.
//   row 0: 0 stone (grey speckle), 1 dirt (brown speckle), 2 grass (dirt with a
//          green top), 3 ore (stone with a few bright flecks), 4 bedrock (dark
//          speckle), 5 copper (stone with orange flecks), 6 cable (a copper
//          line across dark rock), 7 invisible block (a faint outline)
//   row 1: 0-1 water (two frames of blue waves), 2 water_alt (greener water),
//          3 water_block (dark blue with a light rim), 4-7 crack (four frames,
//          each with more lines, on a clear ground)
//   row 2: 0 iron (stone with rust-brown and silver flecks), 1 crystal (stone
//          with pale cyan shards that glow), 2 torch (a wooden stick with a
//          flame on a clear ground); 3-5 clear; 6 rail (a steel rail on
//          wooden sleepers along the bottom of a clear ground), 7 rail_cross
//          (the rail with an upright pair of rails climbing across it)
//   row 3: inventory icons on a clear ground: 0 copper (a copper nugget),
//          1 plank (a wooden board), 2 camp bench (a folding bench), 3 tunnel
//          pick (a double-headed pick), 4 the block tab (a soil cube), 5 the
//          tool tab (a hammer), 6 the material tab (a stack of bars), 7 the
//          vehicle tab (a cart with a tilted bin on two wheels)
//
//   MakeCoreTiles [out.png]     (default data/core/tiles/core_tiles.png)
//
// Built by the CMake target make_core_tiles (not part of the default build); run
// it from the repository root: cmake --build --preset debug --target make_core_tiles && build/debug/make_core_tiles

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

uint32_t hash(uint32_t x, uint32_t y, uint32_t s) {
  uint32_t h = x * 374761393u + y * 668265263u + s * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

uint32_t speckle(int x, int y, uint32_t seed, int r, int g, int b) {
  const int d = static_cast<int>(hash(x, y, seed) % 25) - 12;
  return rgb(r + d, g + d, b + d);
}

// Row 3: one pixel of each inventory icon at (x, y), drawn in the palette of
// the tiles above (the copper of the ore, the wood of the torch and rails).
template <class Put>
void drawIcons(int x, int y, Put put) {
  // Copper nugget: a lumpy oval with a bright top-left and a dark rim.
  {
    const int dx = x - 8, dy = y - 9;
    const int r = dx * dx * 3 + dy * dy * 4 + static_cast<int>(hash(x, y, 30) % 12);
    const int light = (x - 6) * (x - 6) + (y - 7) * (y - 7);
    put(0, r <= 120 ? (light <= 3 ? rgb(255, 200, 140) : speckle(x, y, 31, 205, 115, 55))
           : r <= 160 ? rgb(130, 62, 30)
                      : 0u);
  }
  // Plank: a board lying slantwise, lighter grain lines along it, dark ends.
  {
    const int u = x + y, v = y - x;  // along and across the board
    const bool board = v >= -4 && v <= 2 && u >= 5 && u <= 25;
    const bool edge = board && (v == -4 || v == 2 || u == 5 || u == 25);
    const bool grain = board && (v == -2 || v == 1) && hash(u / 3, v, 32) % 3 != 0;
    put(1, edge ? rgb(80, 52, 28) : grain ? rgb(176, 124, 72) : board ? speckle(x, y, 33, 150, 102, 56) : 0u);
  }
  // Camp bench: a seat board on two crossed pairs of legs.
  {
    const bool seat = y >= 5 && y <= 7 && x >= 1 && x <= 14;
    const bool seatEdge = seat && (y == 7 || x == 1 || x == 14);
    const bool legA = y >= 8 && y <= 14 && (x == 3 + (y - 8) || x == 9 - (y - 8));
    const bool legB = y >= 8 && y <= 14 && (x == 7 + (y - 8) || x == 13 - (y - 8)) && x <= 14;
    put(2, seatEdge ? rgb(80, 52, 28)
           : seat   ? speckle(x, y, 34, 160, 112, 62)
           : legA || legB ? rgb(110, 75, 40)
                          : 0u);
  }
  // Tunnel pick: a steel head bent in an arc over an upright wooden handle,
  // a bright point at each end.
  {
    const int d = (x - 8) * (x - 8) + (y - 14) * (y - 14);
    const bool head = d >= 100 && d <= 134 && y <= 6;
    const bool tip = head && y >= 5;
    const bool eye = x >= 7 && x <= 9 && y >= 3 && y <= 4;
    const bool handle = (x == 8 || x == 9) && y >= 5 && y <= 15;
    put(3, eye    ? rgb(95, 100, 112)
           : tip  ? rgb(230, 232, 240)
           : head ? (y <= 3 ? rgb(190, 195, 205) : rgb(150, 155, 168))
           : handle ? (x == 8 ? speckle(x, y, 35, 150, 102, 56) : rgb(90, 60, 32))
                    : 0u);
  }
  // Block tab: a cube of soil seen from above the front corner, its grass
  // top lightest, the right face darkest.
  {
    const int tx = x - 8;
    const bool top = y >= 2 && y <= 6 && std::abs(tx) * 1 <= 2 * (y - 1) && std::abs(tx) <= 2 * (7 - y) + 1;
    const bool body = y >= 5 && y <= 14 && x >= 2 && x <= 13 && !top &&
                      (y <= 12 || std::abs(tx) <= 2 * (14 - y) + 2);
    const bool right = body && x >= 8;
    put(4, top     ? speckle(x, y, 36, 90, 170, 70)
           : right ? speckle(x, y, 37, 90, 62, 42)
           : body  ? speckle(x, y, 38, 135, 95, 64)
                   : 0u);
  }
  // Tool tab: a hammer, its grey head across the top, the handle down the
  // middle.
  {
    const bool headBlock = y >= 2 && y <= 6 && x >= 3 && x <= 12;
    const bool headEdge = headBlock && (y == 2 || y == 6 || x == 3 || x == 12);
    const bool handle = y >= 7 && y <= 14 && (x == 7 || x == 8);
    put(5, headEdge ? rgb(85, 88, 98)
           : headBlock ? speckle(x, y, 39, 165, 168, 178)
           : handle    ? (x == 7 ? speckle(x, y, 40, 150, 102, 56) : rgb(100, 68, 36))
                       : 0u);
  }
  // Material tab: three bars stacked in a pyramid, copper below, iron on top.
  {
    auto bar = [&](int x0, int y0, uint32_t face, uint32_t shade) -> uint32_t {
      if (y < y0 || y > y0 + 3 || x < x0 || x > x0 + 6) return 0u;
      if (y == y0 + 3 || x == x0 + 6) return shade;
      return y == y0 ? (face | 0x00202020u) : face;
    };
    uint32_t c = bar(1, 11, rgb(205, 115, 55), rgb(130, 62, 30));
    if (!c) c = bar(8, 11, rgb(205, 115, 55), rgb(130, 62, 30));
    if (!c) c = bar(4, 7, rgb(175, 178, 188), rgb(95, 100, 112));
    put(6, c);
  }
  // Vehicle tab: a cart seen from the side, a reddish bin with a dark rim on
  // a steel chassis, two spoked wheels below and a towing bar to the left.
  {
    const bool bin = y >= 4 && y <= 9 && x >= 4 && x <= 14 - (9 - y) / 3;
    const bool binRim = bin && (y == 4 || x == 4 || x == 14 - (9 - y) / 3);
    const bool chassis = y == 10 && x >= 3 && x <= 14;
    const bool bar = y == 9 - (x - 1) / 3 && x >= 0 && x <= 3;
    auto wheel = [&](int cx) {
      const int dx = x - cx, dy = y - 12, d = dx * dx + dy * dy;
      return d <= 1 ? 2 : d <= 5 ? 1 : 0;  // 2 hub, 1 tyre
    };
    const int w = std::max(wheel(6), wheel(12));
    put(7, w == 2   ? rgb(190, 195, 205)
           : w == 1 ? rgb(45, 42, 48)
           : binRim ? rgb(120, 40, 30)
           : bin    ? speckle(x, y, 41, 185, 70, 50)
           : chassis || bar ? rgb(105, 110, 120)
                            : 0u);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/core/tiles/core_tiles.png";
  auto bmp = rt::make<platform::display::BitmapData>(128, 64, true, 0);
  auto put = [&](int cx, int cy, int x, int y, uint32_t c) {
    bmp->setPixel32(cx * 16 + x, cy * 16 + y, static_cast<int32_t>(c));
  };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint32_t stone = speckle(x, y, 1, 120, 120, 126);
      const uint32_t dirt = speckle(x, y, 2, 121, 85, 58);
      const bool top = y < 3 + static_cast<int>(hash(x, 0, 3) % 2);
      const uint32_t grass = top ? speckle(x, y, 4, 70, 150, 60) : dirt;
      const bool fleck = hash(x / 2, y / 2, 5) % 7 == 0;
      const uint32_t ore = fleck ? speckle(x, y, 6, 220, 190, 90) : stone;
      const uint32_t bedrock = speckle(x, y, 7, 45, 42, 48);
      const bool copperFleck = hash(x / 2, y / 2, 8) % 6 == 0;
      const uint32_t copper = copperFleck ? speckle(x, y, 9, 200, 110, 50) : stone;
      const bool wire = y == 7 || y == 8;
      const uint32_t cable = wire ? speckle(x, y, 10, 190, 120, 60) : speckle(x, y, 11, 60, 56, 60);
      const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
      const uint32_t invisible = rim ? rgb(200, 200, 220) & 0x80FFFFFFu : 0u;
      put(0, 0, x, y, stone);
      put(1, 0, x, y, dirt);
      put(2, 0, x, y, grass);
      put(3, 0, x, y, ore);
      put(4, 0, x, y, bedrock);
      put(5, 0, x, y, copper);
      put(6, 0, x, y, cable);
      put(7, 0, x, y, invisible);
      for (int f = 0; f < 2; ++f) {
        const bool crest = (y + (x + 4 * f) / 4) % 6 == 0;
        put(f, 1, x, y, (crest ? rgb(120, 170, 230) : speckle(x, y, 12 + f, 40, 80, 170)) & 0xC0FFFFFFu);
      }
      put(2, 1, x, y, speckle(x, y, 14, 40, 120, 130) & 0xC0FFFFFFu);
      put(3, 1, x, y, rim ? rgb(110, 150, 220) : speckle(x, y, 15, 25, 50, 120));
      for (int f = 0; f < 4; ++f) {
        // Frame f shows the cracks of all earlier frames and one more.
        bool line = false;
        for (int k = 0; k <= f; ++k) {
          const int ox = 3 + static_cast<int>(hash(k, 0, 16) % 10);
          line |= x == ox + (y - 8) * (k % 2 == 0 ? 1 : -1) / 2 && y >= 2 + k && y <= 13 - k;
        }
        put(4 + f, 1, x, y, line ? rgb(20, 20, 20) : 0u);
      }
      // Iron: larger flecks than copper's, rust brown with a silver glint.
      const uint32_t ironFleck = hash(x / 3, y / 2, 17) % 5;
      const uint32_t iron = ironFleck == 0   ? speckle(x, y, 18, 150, 90, 60)
                            : ironFleck == 1 && hash(x, y, 19) % 3 == 0 ? speckle(x, y, 20, 205, 205, 215)
                                                                         : stone;
      put(0, 2, x, y, iron);
      // Crystal: three slanted shards, bright at their core.
      bool shard = false, core = false;
      for (int k = 0; k < 3; ++k) {
        const int cx = 3 + 5 * k, cy = 5 + static_cast<int>(hash(k, 0, 21) % 7);
        const int u = (x - cx) + (y - cy) / 2, v = y - cy;
        if (u >= -1 && u <= 1 && v >= -3 && v <= 3) shard = true;
        if (u == 0 && v >= -2 && v <= 2) core = true;
      }
      put(1, 2, x, y, core ? rgb(220, 255, 255) : shard ? speckle(x, y, 22, 110, 210, 225) : stone);
      // Torch: a stick in the lower half, a flame of yellow in orange above it.
      const int fx = x - 8, fy = y - 5;
      const bool stick = (x == 7 || x == 8) && y >= 8 && y <= 15;
      const bool flame = fx * fx * 2 + fy * fy <= 14 + static_cast<int>(hash(x, y, 23) % 4);
      const bool hot = fx * fx * 3 + fy * fy * 2 <= 10;
      put(2, 2, x, y,
          hot ? rgb(255, 240, 150) : flame ? rgb(240, 130, 40) : stick ? speckle(x, y, 24, 110, 75, 40) : 0u);
      // Rail: a two-pixel steel bar with a bright top edge, on sleepers
      // every four pixels.
      const bool railTop = y == 12, railBar = y == 13;
      const bool sleeper = y >= 14 && x % 4 != 3;
      const uint32_t rail = railTop    ? rgb(190, 195, 205)
                            : railBar  ? rgb(105, 110, 120)
                            : sleeper  ? speckle(x, y, 25, 100, 68, 38)
                                       : 0u;
      put(6, 2, x, y, rail);
      // Crossing: the same rail with two uprights and rungs through it.
      const bool upright = x == 4 || x == 11;
      const bool rung = (x > 4 && x < 11) && y % 4 == 1 && y < 12;
      put(7, 2, x, y, upright ? rgb(150, 155, 165) : rung ? speckle(x, y, 26, 100, 68, 38) : rail);
      drawIcons(x, y, [&](int cx, uint32_t c) { put(cx, 3, x, y, c); });
    }
  }
  return writePngFile(bmp, out);
}
