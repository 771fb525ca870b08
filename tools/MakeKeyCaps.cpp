// Writes the key-cap sheet of the key bindings: a 5 x 5 grid of 32 x 32
// glyph cells (160 x 160), each glyph drawn around its cell's centre, which
// is where the key kinds place it. Cells, as (column, row):
//   (0, 0) mouse body             (1, 0) (2, 0) (3, 0) key caps small, medium, large
//   (4, 0) left mouse button lit (mirrored for the right button)
//   (0, 1) .. (3, 1) gamepad A, B, X, Y
//   (4, 1) (0, 2) (1, 2) (2, 2) D-pad down, left, right, up
//   (3, 2) (4, 2) left and right stick
//   (0, 3) (1, 3) left and right shoulder   (2, 3) (3, 3) left and right trigger
//   (4, 3) BACK   (0, 4) GUIDE   (1, 4) START
//   (2, 4) arrow pointing right (axis directions)   (3, 4) arrow pointing up (key icons)
//   (4, 4) middle mouse button lit
// Key caps leave their face plain: the key's text is drawn over it.
//
//   MakeKeyCaps [out.png]     (default data/ui/keys.png)
//
// Built by the CMake target make_key_caps (not part of the default build); run it from
// the repository root: cmake --build --preset debug --target make_key_caps && build/debug/make_key_caps

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

constexpr int CELL = 32;
constexpr int GRID = 5;

const uint32_t OUTLINE = argb(255, 24, 24, 30);
const uint32_t CAP_FACE = argb(255, 70, 72, 82);
const uint32_t CAP_TOP = argb(255, 96, 98, 110);
const uint32_t CAP_SIDE = argb(255, 44, 45, 52);
const uint32_t WHITE = argb(255, 236, 236, 240);
const uint32_t BODY = argb(255, 200, 202, 210);
const uint32_t BODY_DARK = argb(255, 140, 142, 152);
const uint32_t LIT = argb(255, 255, 196, 64);
const uint32_t PAD = argb(255, 58, 60, 68);

class Canvas {
 public:
  explicit Canvas(rt::Ref<platform::display::BitmapData> bmp) : bmp_(std::move(bmp)) {}

  void cell(int col, int row) {
    ox_ = col * CELL;
    oy_ = row * CELL;
  }
  // Cell-local pixel; outside the cell is ignored so no glyph bleeds.
  void put(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= CELL || y >= CELL) return;
    bmp_->setPixel32(ox_ + x, oy_ + y, static_cast<int32_t>(c));
  }
  // A rectangle with corners cut by radius r (inclusive bounds).
  void roundRect(int x0, int y0, int x1, int y1, int r, uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const int dx = x < x0 + r ? x0 + r - x : x > x1 - r ? x - (x1 - r) : 0;
        const int dy = y < y0 + r ? y0 + r - y : y > y1 - r ? y - (y1 - r) : 0;
        if (dx * dx + dy * dy <= r * r) put(x, y, c);
      }
  }
  // A disc of radius r around (cx, cy) given in half pixels.
  void disc(double cx, double cy, double r, uint32_t c) {
    for (int y = 0; y < CELL; ++y)
      for (int x = 0; x < CELL; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        if (dx * dx + dy * dy <= r * r) put(x, y, c);
      }
  }
  // 3 x 5 letters of our own, scaled by s, centred on (cx, cy).
  void text(const std::string& s, double cx, double cy, int scale, uint32_t c) {
    const int w = static_cast<int>(s.size()) * 4 * scale - scale;
    const int h = 5 * scale;
    int x = static_cast<int>(std::floor(cx - w / 2.0 + 0.5));
    const int y = static_cast<int>(std::floor(cy - h / 2.0 + 0.5));
    for (char ch : s) {
      const char* rows = letter(ch);
      for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k)
          if (rows[r * 3 + k] == '#')
            for (int sy = 0; sy < scale; ++sy)
              for (int sx = 0; sx < scale; ++sx) put(x + k * scale + sx, y + r * scale + sy, c);
      x += 4 * scale;
    }
  }
  // A filled triangle pointing in direction (dx, dy) around (cx, cy).
  void arrow(double cx, double cy, int dx, int dy, double len, double half, uint32_t c) {
    for (int y = 0; y < CELL; ++y)
      for (int x = 0; x < CELL; ++x) {
        const double px = x + 0.5 - cx, py = y + 0.5 - cy;
        const double along = px * dx + py * dy;           // from the base towards the tip
        const double across = std::fabs(px * -dy + py * dx);
        const double t = (along + len / 2) / len;          // 0 at the base, 1 at the tip
        if (t >= 0 && t <= 1 && across <= half * (1 - t)) put(x, y, c);
      }
  }

 private:
  static const char* letter(char ch) {
    switch (ch) {
      case 'A': return ".#." "#.#" "###" "#.#" "#.#";
      case 'B': return "##." "#.#" "##." "#.#" "##.";
      case 'X': return "#.#" "#.#" ".#." "#.#" "#.#";
      case 'Y': return "#.#" "#.#" ".#." ".#." ".#.";
      case 'L': return "#.." "#.." "#.." "#.." "###";
      case 'R': return "##." "#.#" "##." "#.#" "#.#";
      case 'T': return "###" ".#." ".#." ".#." ".#.";
      default: return "..." "..." "..." "..." "...";
    }
  }
  rt::Ref<platform::display::BitmapData> bmp_;
  int ox_ = 0, oy_ = 0;
};

void keyCap(Canvas& c, int halfWidth) {
  const int x0 = 16 - halfWidth, x1 = 15 + halfWidth;
  c.roundRect(x0, 5, x1, 26, 4, OUTLINE);
  c.roundRect(x0 + 1, 6, x1 - 1, 25, 3, CAP_SIDE);
  c.roundRect(x0 + 2, 6, x1 - 2, 22, 3, CAP_FACE);
  for (int x = x0 + 4; x <= x1 - 4; ++x) c.put(x, 7, CAP_TOP);
}

void mouseBody(Canvas& c) {
  c.roundRect(8, 3, 23, 28, 7, OUTLINE);
  c.roundRect(9, 4, 22, 27, 6, BODY);
  for (int y = 4; y <= 13; ++y) c.put(15, y, BODY_DARK);
  for (int y = 4; y <= 13; ++y) c.put(16, y, BODY_DARK);
  for (int x = 9; x <= 22; ++x) c.put(x, 14, BODY_DARK);
}

void faceButton(Canvas& c, const char* name, uint32_t colour) {
  c.disc(16, 16, 12, OUTLINE);
  c.disc(16, 16, 11, colour);
  c.text(name, 16, 16, 3, WHITE);
}

void dpad(Canvas& c, int litX, int litY) {
  c.roundRect(11, 3, 20, 28, 2, OUTLINE);
  c.roundRect(3, 11, 28, 20, 2, OUTLINE);
  c.roundRect(12, 4, 19, 27, 1, PAD);
  c.roundRect(4, 12, 27, 19, 1, PAD);
  const int x0 = litX < 0 ? 5 : litX > 0 ? 21 : 13, x1 = x0 + (litX != 0 ? 5 : 5);
  const int y0 = litY < 0 ? 5 : litY > 0 ? 21 : 13, y1 = y0 + 5;
  c.roundRect(x0, y0, x1, y1, 1, LIT);
}

void stick(Canvas& c, const char* name) {
  c.disc(16, 16, 13, OUTLINE);
  c.disc(16, 16, 12, PAD);
  c.disc(16, 16, 8, CAP_TOP);
  c.text(name, 16, 16, 2, WHITE);
}

void shoulder(Canvas& c, const char* name, bool trigger) {
  if (trigger) {
    c.roundRect(7, 4, 24, 27, 6, OUTLINE);
    c.roundRect(8, 5, 23, 26, 5, PAD);
  } else {
    c.roundRect(3, 9, 28, 22, 5, OUTLINE);
    c.roundRect(4, 10, 27, 21, 4, PAD);
  }
  c.text(name, 16, 16, 2, WHITE);
}

void pill(Canvas& c) {
  c.roundRect(4, 10, 27, 21, 5, OUTLINE);
  c.roundRect(5, 11, 26, 20, 4, PAD);
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "data/ui/keys.png";
  auto bmp = rt::make<platform::display::BitmapData>(CELL * GRID, CELL * GRID, true, 0);
  Canvas c(bmp);

  c.cell(0, 0), mouseBody(c);
  c.cell(1, 0), keyCap(c, 10);
  c.cell(2, 0), keyCap(c, 13);
  c.cell(3, 0), keyCap(c, 16);
  c.cell(4, 0), c.roundRect(9, 4, 15, 13, 5, LIT);  // the left half of the body's top

  c.cell(0, 1), faceButton(c, "A", argb(255, 60, 160, 70));
  c.cell(1, 1), faceButton(c, "B", argb(255, 190, 60, 55));
  c.cell(2, 1), faceButton(c, "X", argb(255, 60, 100, 190));
  c.cell(3, 1), faceButton(c, "Y", argb(255, 200, 170, 50));
  c.cell(4, 1), dpad(c, 0, 1);
  c.cell(0, 2), dpad(c, -1, 0);
  c.cell(1, 2), dpad(c, 1, 0);
  c.cell(2, 2), dpad(c, 0, -1);
  c.cell(3, 2), stick(c, "L");
  c.cell(4, 2), stick(c, "R");

  c.cell(0, 3), shoulder(c, "LB", false);
  c.cell(1, 3), shoulder(c, "RB", false);
  c.cell(2, 3), shoulder(c, "LT", true);
  c.cell(3, 3), shoulder(c, "RT", true);
  c.cell(4, 3), pill(c), c.arrow(16, 15.5, -1, 0, 9, 4, WHITE);  // BACK: pointing back

  c.cell(0, 4), c.disc(16, 16, 12, OUTLINE), c.disc(16, 16, 11, PAD), c.disc(16, 16, 7, WHITE), c.disc(16, 16, 5, PAD);
  c.cell(1, 4), pill(c), c.arrow(16.5, 15.5, 1, 0, 9, 4, WHITE);  // START: pointing on
  c.cell(2, 4), c.arrow(16, 16, 1, 0, 10, 6, OUTLINE), c.arrow(16, 16, 1, 0, 8, 4.5, WHITE);
  c.cell(3, 4), c.arrow(16, 16, 0, -1, 10, 6, OUTLINE), c.arrow(16, 16, 0, -1, 8, 4.5, WHITE);
  c.cell(4, 4), c.roundRect(15, 6, 16, 12, 1, LIT);  // the wheel between the buttons

  return writePngFile(bmp, out);
}
