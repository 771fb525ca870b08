// Writes the front end's pictures:
//  - data/ui/gradient.png, 1 x 160: the credits' backdrop, stretched across
//    the screen; a pale dawn sky, light at the top, warmer towards the
//    bottom, so the dark blue role headings read well on it;
//  - data/core/tiles/front_end_tiles.png, 256 x 128: the tile "game_over",
//    shown at the top-left corner of the game-over screen: a night cave, a
//    grave mound with a pickaxe stuck in it, and the words GAME OVER in
//    blocky letters.
//
//   MakeFrontEndArt [gradient.png] [front_end_tiles.png]
//
// Everything is drawn in code from fixed numbers, so the pictures come out
// the same on every run. Built by the CMake target make_front_end_art (not
// part of the default build); run it from the repository root:
//   cmake --build --preset debug --target make_front_end_art && build/debug/make_front_end_art

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

double hash(int x, int y, int salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0x1000000);
}

int lerp(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0))); }

rt::Ref<BitmapData> gradient() {
  constexpr int H = 160;
  auto bmp = rt::make<BitmapData>(1, H, true, 0);
  for (int y = 0; y < H; ++y) {
    const double t = y / double(H - 1);
    bmp->setPixel32(0, y, static_cast<int32_t>(argb(255, lerp(214, 246, t), lerp(228, 222, t), lerp(246, 196, t))));
  }
  return bmp;
}

// 5 x 7 letters, one row per byte (bit 4 is the left column).
struct Glyph {
  char c;
  uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
};

const Glyph* glyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

void fill(const rt::Ref<BitmapData>& bmp, int x0, int y0, int w, int h, uint32_t c) {
  for (int y = std::max(0, y0); y < std::min(bmp->get_height(), y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(bmp->get_width(), x0 + w); ++x)
      bmp->setPixel32(x, y, static_cast<int32_t>(c));
}

// The text at (x, y), each letter pixel a `cell` square, with a dark shadow.
void words(const rt::Ref<BitmapData>& bmp, const char* text, int x, int y, int cell) {
  for (int pass = 0; pass < 2; ++pass) {
    int pen = x;
    for (const char* p = text; *p; ++p) {
      if (const Glyph* g = glyph(*p)) {
        for (int row = 0; row < 7; ++row)
          for (int col = 0; col < 5; ++col)
            if (g->rows[row] & (0x10 >> col)) {
              const int px = pen + col * cell, py = y + row * cell;
              if (pass == 0) {
                fill(bmp, px + 2, py + 2, cell, cell, argb(255, 20, 6, 6));
              } else {
                const double shade = row / 6.0;
                fill(bmp, px, py, cell, cell, argb(255, lerp(236, 170, shade), lerp(92, 34, shade), lerp(64, 30, shade)));
                fill(bmp, px, py, cell, 1, argb(255, 255, 170, 120));
              }
            }
      }
      pen += 6 * cell;
    }
  }
}

rt::Ref<BitmapData> gameOver() {
  constexpr int W = 256, H = 128;
  auto bmp = rt::make<BitmapData>(W, H, true, 0);
  // The cave: dark rock, a little lighter towards the middle.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double dx = (x - W / 2.0) / (W / 2.0), dy = (y - H * 0.7) / double(H);
      const double glow = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy * 2.5));
      const double grain = hash(x / 2, y / 2, 3) * 10;
      bmp->setPixel32(x, y, static_cast<int32_t>(argb(255, static_cast<int>(18 + 34 * glow + grain),
                                                       static_cast<int>(12 + 18 * glow + grain * 0.6),
                                                       static_cast<int>(14 + 14 * glow + grain * 0.5))));
    }
  // Scattered ore glints in the rock.
  for (int i = 0; i < 40; ++i) {
    const int x = static_cast<int>(hash(i, 1, 9) * W), y = static_cast<int>(hash(i, 2, 9) * 70);
    fill(bmp, x, y, 1, 1, argb(255, 200, 150, 70));
  }
  // The ground and the grave mound.
  for (int x = 0; x < W; ++x) {
    const double mound = 14 * std::exp(-std::pow((x - 128) / 34.0, 2));
    const int top = static_cast<int>(112 - mound);
    for (int y = top; y < H; ++y) {
      const double grain = hash(x, y, 5) * 14;
      bmp->setPixel32(x, y, static_cast<int32_t>(argb(255, static_cast<int>(62 + grain), static_cast<int>(42 + grain * 0.7),
                                                       static_cast<int>(30 + grain * 0.5))));
    }
    bmp->setPixel32(x, top, static_cast<int32_t>(argb(255, 96, 72, 50)));
  }
  // The pickaxe: a handle down into the mound, the head across its top.
  for (int i = 0; i < 26; ++i) fill(bmp, 127 + i / 9, 72 + i, 2, 1, argb(255, 140, 96, 54));
  for (int i = -13; i <= 13; ++i) {
    const int y = 70 + static_cast<int>(std::lround(std::abs(i) * std::abs(i) * 0.03));
    fill(bmp, 128 + i, y, 1, 3, argb(255, 150, 156, 164));
    fill(bmp, 128 + i, y, 1, 1, argb(255, 206, 210, 218));
  }
  words(bmp, "GAME OVER", 22, 20, 4);
  return bmp;
}

}  // namespace

int main(int argc, char** argv) {
  const char* gradientOut = argc > 1 ? argv[1] : "data/ui/gradient.png";
  const char* tilesOut = argc > 2 ? argv[2] : "data/core/tiles/front_end_tiles.png";
  if (int rc = writePngFile(gradient(), gradientOut)) return rc;
  return writePngFile(gameOver(), tilesOut);
}
