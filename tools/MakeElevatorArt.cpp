// Writes the core data's small elevator pictures, drawn from plain shapes so
// the files are the same on every run:
//   data/core/tiles/elevator.png (160 x 32, cells of 32 x 32)
//     cells 0-3: the winch housing (a steel frame with a drum whose spokes
//                turn a quarter further in each frame)
//     cell 4:    the lift, a cage 32 x 24 at the top of its cell
//   data/core/tiles/elevator_chain.png (4 x 8): one link of the chain, which
//     the game repeats down the shaft
//
//   MakeElevatorArt [folder]     (default data/core/tiles)
//
// Built by the CMake target make_elevator_art (not part of the default
// build); run it from the repository root:
//   cmake --build --preset debug --target make_elevator_art && build/debug/make_elevator_art

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/PngFile.hpp"

namespace {

const uint32_t kFrame = argb(255, 92, 98, 110);
const uint32_t kFrameLight = argb(255, 150, 156, 168);
const uint32_t kDrum = argb(255, 176, 120, 48);
const uint32_t kSpoke = argb(255, 70, 44, 20);
const uint32_t kCage = argb(255, 120, 128, 140);
const uint32_t kFloor = argb(255, 88, 62, 40);

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/core/tiles";
  auto sheet = rt::make<platform::display::BitmapData>(160, 32, true, 0);
  auto put = [&](int cell, int x, int y, uint32_t c) {
    sheet->setPixel32(cell * 32 + x, y, static_cast<int32_t>(c));
  };
  for (int f = 0; f < 4; ++f) {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Two posts, a beam on top and a base plate with an opening for the chain.
        const bool post = (x < 3 || x > 28) && y > 1;
        const bool beam = y < 3;
        const bool base = y > 28 && (x < 12 || x > 19);
        if (post || beam || base) put(f, x, y, y < 2 || x == 0 || x == 31 ? kFrameLight : kFrame);
        // The drum at (16, 14), radius 8, with two spokes turned by f quarters of 90 degrees.
        const double dx = x - 15.5, dy = y - 13.5, r = std::sqrt(dx * dx + dy * dy);
        if (r < 8) {
          const double a = std::atan2(dy, dx) - f * (M_PI / 8);
          const double s = std::fabs(std::sin(2 * a)) * r;
          put(f, x, y, r > 6.5 || s < 1.2 ? kSpoke : kDrum);
        }
      }
    // The chain leaves the drum at the middle.
    for (int y = 22; y < 32; ++y)
      for (int x = 14; x < 18; ++x) put(f, x, y, kFrameLight);
  }
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool rim = y < 2 || x < 2 || x > 29;
      const bool bar = y < 20 && x % 6 == 1;
      const bool floor = y >= 20;
      if (floor) put(4, x, y, y == 20 ? kFrameLight : kFloor);
      else if (rim || bar) put(4, x, y, kCage);
    }
  // The hook where the chain holds the cage.
  for (int y = 0; y < 4; ++y)
    for (int x = 14; x < 18; ++x) put(4, x, y, kFrameLight);
  int rc = writePngFile(sheet, (folder + "/elevator.png").c_str());

  auto link = rt::make<platform::display::BitmapData>(4, 8, true, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) {
      // An oval link: its sides, open in the middle, joined to the next one.
      const bool side = x == 0 || x == 3;
      const bool joint = y == 0 || y == 7;
      if ((side && y > 0 && y < 7) || (joint && x > 0 && x < 3))
        link->setPixel32(x, y, static_cast<int32_t>(side ? kFrameLight : kFrame));
    }
  rc |= writePngFile(link, (folder + "/elevator_chain.png").c_str());
  return rc;
}
