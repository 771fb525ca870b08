// Writes data/ui/points.png, the looks of the point bar's pips: 4 x 24
// pixels, three looks of 8 rows stacked (rows 0-7 an empty pip, rows 8-15 a
// point already held, rows 16-23 a point added). The bar fills its runs with
// the image repeated across, so every 4 pixels make one pip: column 0 is the
// dark edge between pips (the bar's closing pixel repeats it), columns 1-3
// the pip's face with a light top line and a shaded bottom line.
//
//   MakePointPips [data folder]   (default data/ui)
//
// Built by the CMake target make_point_pips (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_point_pips && build/debug/make_point_pips

#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

struct Look {
  uint32_t light, face, shade;
};

const uint32_t kEdge = argb(255, 24, 20, 28);
const Look kLooks[3] = {
    {argb(255, 92, 90, 108), argb(255, 64, 62, 80), argb(255, 48, 46, 62)},      // empty
    {argb(255, 196, 170, 120), argb(255, 150, 124, 78), argb(255, 112, 90, 54)},  // held
    {argb(255, 255, 240, 150), argb(255, 236, 196, 40), argb(255, 186, 140, 20)}, // added
};

rt::Ref<platform::display::BitmapData> pips() {
  CellCanvas c{rt::make<platform::display::BitmapData>(4, 24, true, 0), 4, 8};
  for (int look = 0; look < 3; ++look) {
    const Look& l = kLooks[look];
    c.rect(0, look, 0, 0, 3, 7, kEdge);
    c.rect(0, look, 1, 1, 3, 6, l.face);
    c.rect(0, look, 1, 1, 3, 1, l.light);
    c.rect(0, look, 1, 6, 3, 6, l.shade);
  }
  return c.bmp;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : "data/ui";
  return writePngFile(pips(), (data + "/points.png").c_str());
}
