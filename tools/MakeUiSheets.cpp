// Writes the widget skins' tile sheets, drawn from fixed shapes so the files
// are the same on every run:
//   buttons.png (32 x 24): row 0 the idle button, row 1 the hovered one; in
//     each row x 0..19 the wide piece (4-pixel caps around a 12-pixel middle)
//     and x 20..31 the square 12 x 12 piece;
//   window.png (48 x 64, 16 x 16 tiles): rows 0-2 the corners, edges and
//     centre of a frame, row 3 the left end, middle and right end of a
//     one-tile-high bar;
//   scrollbar.png (14 x 21, 7 x 7 tiles): column 0 the track, column 1 the
//     knob; rows: top cap, middle, bottom cap.
// With a second folder it also writes coded copies of the three sheets
// there, of the same sizes, whose every pixel is opaque with red = its x and
// green = its y: tests read back which sheet pixel landed where.
//
//   MakeUiSheets [data folder] [coded folder]
//     (defaults data/ui and tests/mining/ui/sheets)
//
// Built by the CMake target make_ui_sheets (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_ui_sheets && build/debug/make_ui_sheets

#include <cstdint>
#include <algorithm>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

struct Palette {
  uint32_t edge, light, face, shade;
};

// Light faces: the game's labels and window texts are dark.
const Palette kIdle{argb(255, 44, 36, 30), argb(255, 250, 244, 230), argb(255, 214, 204, 184),
                    argb(255, 166, 154, 134)};
const Palette kHover{argb(255, 60, 36, 10), argb(255, 255, 242, 196), argb(255, 255, 204, 104),
                     argb(255, 212, 148, 56)};

// One button face inside the rectangle (x0, y0)-(x1, y1) of the canvas's
// cell (0, 0): a dark edge with the corners cut, a light top line, a shaded
// bottom line. `left` / `right` say whether the piece closes on that side.
void face(const CellCanvas& c, int x0, int y0, int x1, int y1, bool left, bool right, const Palette& p) {
  c.rect(0, 0, x0, y0 + 1, x1, y1 - 1, p.face);
  c.rect(0, 0, x0, y0, x1, y0, p.edge);
  c.rect(0, 0, x0, y1, x1, y1, p.edge);
  c.rect(0, 0, x0, y0 + 1, x1, y0 + 1, p.light);
  c.rect(0, 0, x0, y1 - 1, x1, y1 - 1, p.shade);
  if (left) {
    c.rect(0, 0, x0, y0 + 1, x0, y1 - 1, p.edge);
    c.rect(0, 0, x0 + 1, y0 + 2, x0 + 1, y1 - 2, p.light);
    c.put(0, 0, x0, y0, 0);
    c.put(0, 0, x0, y1, 0);
  }
  if (right) {
    c.rect(0, 0, x1, y0 + 1, x1, y1 - 1, p.edge);
    c.rect(0, 0, x1 - 1, y0 + 2, x1 - 1, y1 - 2, p.shade);
    c.put(0, 0, x1, y0, 0);
    c.put(0, 0, x1, y1, 0);
  }
}

rt::Ref<BitmapData> buttons() {
  CellCanvas c{rt::make<BitmapData>(32, 24, true, 0), 32, 24};
  for (int row = 0; row < 2; ++row) {
    const Palette& p = row == 0 ? kIdle : kHover;
    const int top = row * 12;
    face(c, 0, top, 3, top + 11, true, false, p);     // left cap
    face(c, 4, top, 15, top + 11, false, false, p);   // middle
    face(c, 16, top, 19, top + 11, false, true, p);   // right cap
    face(c, 20, top, 31, top + 11, true, true, p);    // square piece
  }
  return c.bmp;
}

rt::Ref<BitmapData> window() {
  // A wooden rim around a parchment fill, on which dark text reads well.
  const uint32_t edge = argb(255, 28, 22, 18), rim = argb(255, 150, 108, 66), inner = argb(255, 96, 68, 42),
                 fill = argb(255, 236, 226, 200), dot = argb(255, 222, 210, 180);
  CellCanvas c{rt::make<BitmapData>(48, 64, true, 0), 16, 16};
  // The frame as one 48 x 48 picture: a 1-pixel dark edge, a 2-pixel rim, a
  // 1-pixel inner line, then the fill with a faint grid of dots.
  auto put = [&](int x, int y, uint32_t v) { c.bmp->setPixel32(x, y, static_cast<int32_t>(v)); };
  auto frame = [&](int ox, int oy, int w, int h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
        uint32_t v = d == 0 ? edge : d <= 2 ? rim : d == 3 ? inner : ((x % 4 == 1 && y % 4 == 1) ? dot : fill);
        // Rounded corners: the outermost corner pixel stays clear.
        const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
        put(ox + x, oy + y, corner ? 0 : v);
      }
  };
  frame(0, 0, 48, 48);
  frame(0, 48, 48, 16);
  return c.bmp;
}

rt::Ref<BitmapData> scrollbar() {
  const uint32_t edge = argb(255, 20, 18, 28), track = argb(255, 60, 58, 78), groove = argb(255, 44, 42, 58),
                 knob = argb(255, 200, 176, 120), knobLight = argb(255, 240, 222, 170);
  auto bmp = rt::make<BitmapData>(14, 21, true, 0);
  auto put = [&](int x, int y, uint32_t v) { bmp->setPixel32(x, y, static_cast<int32_t>(v)); };
  for (int col = 0; col < 2; ++col)
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool side = x == 0 || x == 6, end = y == 0 || y == 20;
        const bool corner = side && end;
        uint32_t v;
        if (col == 0) v = side || end ? edge : x == 3 ? groove : track;
        else v = side || end ? edge : x == 2 ? knobLight : knob;
        // Caps round off: the end rows lose their corners.
        put(col * 7 + x, y, corner ? 0 : v);
      }
  return bmp;
}

// The coded copy: red = x, green = y, opaque.
rt::Ref<BitmapData> coded(int w, int h) {
  auto bmp = rt::make<BitmapData>(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp->setPixel32(x, y, static_cast<int32_t>(argb(255, x, y, 0)));
  return bmp;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : "data/ui";
  const std::string test = argc > 2 ? argv[2] : "tests/mining/ui/sheets";
  int rc = 0;
  rc |= writePngFile(buttons(), (data + "/buttons.png").c_str());
  rc |= writePngFile(window(), (data + "/window.png").c_str());
  rc |= writePngFile(scrollbar(), (data + "/scrollbar.png").c_str());
  rc |= writePngFile(coded(32, 24), (test + "/buttons.png").c_str());
  rc |= writePngFile(coded(48, 64), (test + "/window.png").c_str());
  rc |= writePngFile(coded(14, 21), (test + "/scrollbar.png").c_str());
  return rc;
}
