// Writes the pictures of the weather and the fishing post, drawn from fixed
// numbers so the files are the same on every run:
//   ui/noise.png (256 x 256): the fog's texture, soft white cloud noise in
//            the alpha channel that tiles seamlessly (every octave repeats
//            within the square)
//   core/tiles/weather_tiles.png, cells of 16 x 32 (32 x 32): 0 the weather
//            post (a wooden post with a board showing a rain cloud),
//            1 its lamp bracket (a small iron hook), where the post's
//            flickering torch hangs
//
//   MakeWeatherArt [data-folder]     (default data)
//
// Built by the CMake target make_weather_art (not part of the default build);
// run it from the repository root:
//   cmake --build --preset debug --target make_weather_art && build/debug/make_weather_art

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "tools/CellCanvas.hpp"
#include "tools/PngFile.hpp"

namespace {

// A value on the lattice of `period` cells, repeating every `period` cells.
double lattice(int x, int y, int period, uint32_t seed) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Smooth value noise at (u, v) in [0, 1) over a grid of `cells` cells that wraps.
double valueNoise(double u, double v, int cells, uint32_t seed) {
  const double x = u * cells, y = v * cells;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = lattice(x0, y0, cells, seed), b = lattice(x0 + 1, y0, cells, seed);
  const double c = lattice(x0, y0 + 1, cells, seed), d = lattice(x0 + 1, y0 + 1, cells, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

void fog(const rt::Ref<platform::display::BitmapData>& bmp) {
  const int n = 256;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double u = (x + 0.5) / n, v = (y + 0.5) / n;
      double f = 0, w = 0.5, total = 0;
      for (int o = 0; o < 5; ++o, w *= 0.5) {
        f += w * valueNoise(u, v, 4 << o, 11 + o);
        total += w;
      }
      f /= total;
      const double shaped = std::clamp((f - 0.3) / 0.55, 0.0, 1.0);
      bmp->setPixel32(x, y, static_cast<int32_t>(argb(static_cast<int>(255 * shaped), 235, 238, 242)));
    }
}

void post(const CellCanvas& k) {
  const uint32_t wood = argb(255, 120, 82, 48), dark = argb(255, 78, 52, 30), board = argb(255, 176, 136, 88);
  k.rect(0, 0, 7, 10, 8, 31, wood);  // the post
  k.rect(0, 0, 8, 10, 8, 31, dark);
  k.rect(0, 0, 1, 2, 14, 11, dark);  // the board's rim
  k.rect(0, 0, 2, 3, 13, 10, board);
  // A grey cloud with three drops of rain under it.
  const uint32_t cloud = argb(255, 110, 116, 128), drop = argb(255, 90, 140, 220);
  k.disc(0, 0, 6, 5.5, 2.2, cloud);
  k.disc(0, 0, 9.5, 5, 2.6, cloud);
  k.rect(0, 0, 4, 6, 11, 7, cloud);
  for (int x : {5, 8, 11}) k.rect(0, 0, x, 9, x, 10, drop);
  // The lamp bracket: a hook that sticks out of the post's side.
  const uint32_t iron = argb(255, 60, 60, 66);
  k.rect(1, 0, 0, 14, 6, 14, iron);
  k.rect(1, 0, 6, 15, 6, 17, iron);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = argc > 1 ? argv[1] : "data";
  auto noise = rt::make<platform::display::BitmapData>(256, 256, true, 0);
  fog(noise);
  if (int rc = writePngFile(noise, (data + "/ui/noise.png").c_str())) return rc;
  const CellCanvas sheet{rt::make<platform::display::BitmapData>(32, 32, true, 0), 16, 32};
  post(sheet);
  return writePngFile(sheet.bmp, (data + "/core/tiles/weather_tiles.png").c_str());
}
