// Writes the core data's radar art, drawn from fixed shapes so the files are
// the same on every run:
//   radar_tiles.png, one cell of 96 x 64: "radar.frame", the HUD radar's
//   frame: a bevelled metal rim 4 pixels wide (the radar's padding) round a
//   dark green screen with a faint grid and a centre cross. The radar draws
//   its tiles and dots over the screen (88 x 56 radar pixels) and shows the
//   whole at half size.
//   radar_post.png, one cell of 16 x 32: "survey_post", the quarry's survey
//   post: a wooden pole carrying a small framed screen with an aerial.
//
//   MakeRadarTiles [folder]   (default data/core/tiles)
//
// Built by the CMake target make_radar_tiles (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_radar_tiles && build/debug/make_radar_tiles

#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kW = 96, kH = 64, kRim = 4;

const uint32_t kLight = argb(255, 150, 160, 170), kMetal = argb(255, 96, 104, 114), kShade = argb(255, 52, 58, 66);
const uint32_t kInner = argb(255, 28, 34, 40), kScreen = argb(235, 10, 26, 20), kGrid = argb(235, 20, 46, 34);
const uint32_t kCross = argb(235, 30, 70, 50);

void frame(const CellCanvas& c) {
  // The rim: light on the top and left, shaded on the bottom and right.
  c.rect(0, 0, 0, 0, kW - 1, kH - 1, kMetal);
  c.rect(0, 0, 0, 0, kW - 1, 0, kLight);
  c.rect(0, 0, 0, 0, 0, kH - 1, kLight);
  c.rect(0, 0, 0, kH - 1, kW - 1, kH - 1, kShade);
  c.rect(0, 0, kW - 1, 0, kW - 1, kH - 1, kShade);
  c.rect(0, 0, 2, 2, kW - 3, kH - 3, kInner);
  // Rounded corners: the outermost corner pixels stay clear.
  for (int x : {0, kW - 1})
    for (int y : {0, kH - 1}) c.put(0, 0, x, y, 0);
  // The screen with its grid (every 11 pixels) and the cross through its centre.
  c.rect(0, 0, kRim, kRim, kW - 1 - kRim, kH - 1 - kRim, kScreen);
  for (int x = kRim + 11; x < kW - kRim; x += 11) c.rect(0, 0, x, kRim, x, kH - 1 - kRim, kGrid);
  for (int y = kRim + 11; y < kH - kRim; y += 11) c.rect(0, 0, kRim, y, kW - 1 - kRim, y, kGrid);
  c.rect(0, 0, kW / 2, kH / 2 - 3, kW / 2, kH / 2 + 2, kCross);
  c.rect(0, 0, kW / 2 - 3, kH / 2, kW / 2 + 2, kH / 2, kCross);
}

void post(const CellCanvas& c) {
  const uint32_t kWood = argb(255, 120, 80, 45), kGrain = argb(255, 90, 58, 32), kBlip = argb(255, 60, 220, 90);
  c.rect(0, 0, 7, 11, 8, 31, kWood);
  c.rect(0, 0, 8, 11, 8, 31, kGrain);
  c.rect(0, 0, 5, 29, 10, 31, kGrain);
  // The screen on its bracket, and the aerial above it.
  c.rect(0, 0, 2, 3, 13, 11, kMetal);
  c.rect(0, 0, 2, 3, 13, 3, kLight);
  c.rect(0, 0, 13, 3, 13, 11, kShade);
  c.rect(0, 0, 3, 4, 12, 10, argb(255, 10, 26, 20));
  c.rect(0, 0, 3, 7, 12, 7, kGrid);
  c.put(0, 0, 9, 6, kBlip);
  c.put(0, 0, 5, 8, argb(255, 240, 220, 60));
  c.rect(0, 0, 11, 0, 11, 2, kShade);
  c.put(0, 0, 11, 0, argb(255, 220, 60, 50));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/tiles";
  CellCanvas c{rt::make<BitmapData>(kW, kH, true, 0), kW, kH};
  frame(c);
  CellCanvas p{rt::make<BitmapData>(16, 32, true, 0), 16, 32};
  post(p);
  const int first = writePngFile(c.bmp, (folder + "/radar_tiles.png").c_str());
  return first != 0 ? first : writePngFile(p.bmp, (folder + "/radar_post.png").c_str());
}
