// Writes the title picture data/ui/title_full.jpg, 512 x 288 (twice the
// game's 256 x 144 view, which shows it at half size): an evening sky over
// far mountains and green hills cut open to show the ground beneath them,
// topsoil, clay and layered rock, a cave in the rock with glinting ore, and
// the game's name in large blocky letters across the sky.
//
//   MakeTitleImage [out-file]     (default data/ui/title_full.jpg)
//
// An out-file ending in ".png" gets a lossless copy instead, for looking the
// picture over without the JPEG's blur.
//
// Everything is drawn in code from fixed numbers, so the picture comes out
// the same on every run. Built by the CMake target make_title_image (not
// part of the default build); run it from the repository root:
//   cmake --build --preset debug --target make_title_image && build/debug/make_title_image

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/display/BitmapData.hpp"
#include "runtime/io/Bytes.hpp"

namespace {

using platform::display::BitmapData;

constexpr int kWidth = 512;
constexpr int kHeight = 288;
constexpr double kTau = 6.283185307179586;

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// A repeatable pseudo-random value in [0, 1) for a lattice point.
double hash(int x, int y, int salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0x1000000);
}

// Smooth value noise in [0, 1): the lattice values blended with a smoothstep.
double noise(double x, double y, int salt) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = hash(ix, iy, salt), b = hash(ix + 1, iy, salt);
  const double c = hash(ix, iy + 1, salt), d = hash(ix + 1, iy + 1, salt);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Three octaves of noise, still in [0, 1).
double fractal(double x, double y, int salt) {
  return (noise(x, y, salt) * 4 + noise(x * 2, y * 2, salt + 1) * 2 + noise(x * 4, y * 4, salt + 2)) / 7;
}

class Canvas {
 public:
  Canvas() : pixels_(static_cast<size_t>(kWidth) * kHeight, Rgb{0, 0, 0}) {}
  Rgb& at(int x, int y) { return pixels_[static_cast<size_t>(y) * kWidth + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }
  void blend(int x, int y, Rgb c, double alpha) {
    if (inside(x, y)) at(x, y) = mix(at(x, y), c, alpha);
  }
  rt::Ref<BitmapData> bitmap() {
    auto bmp = rt::make<BitmapData>(kWidth, kHeight, false, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb c = at(x, y);
        auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
        bmp->setPixel32(x, y, static_cast<int32_t>(0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b)));
      }
    return bmp;
  }

 private:
  std::vector<Rgb> pixels_;
};

// --- the landscape ---------------------------------------------------------------------

// Heights (pixels from the top) of the outlines, by column.
double mountainTop(int x) {
  const double u = x / double(kWidth) * kTau;
  return 132 - 22 * std::fabs(std::sin(u * 1.3 + 0.4)) - 10 * std::sin(u * 3.1 + 1) - 6 * fractal(x / 18.0, 0, 11);
}
double hillTop(int x) {
  const double u = x / double(kWidth) * kTau;
  return 168 + 10 * std::sin(u * 1.1 + 2.2) + 6 * std::sin(u * 2.7) + 3 * fractal(x / 24.0, 3, 21);
}

// The cave: an irregular ellipse in the rock, its floor flatter than its roof.
constexpr double kCaveX = 350, kCaveY = 238, kCaveW = 92, kCaveH = 30;
double caveDistance(int x, int y) {
  const double dx = (x - kCaveX) / kCaveW;
  double dy = (y - kCaveY) / kCaveH;
  if (dy > 0) dy *= 1.6;
  const double wobble = 0.18 * (fractal(x / 9.0, y / 9.0, 31) - 0.5);
  return std::sqrt(dx * dx + dy * dy) + wobble;
}

void drawSky(Canvas& c) {
  const Rgb top{22, 30, 74}, middle{88, 86, 150}, horizon{246, 170, 120};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double t = y / 150.0;
      Rgb s = t < 0.55 ? mix(top, middle, t / 0.55) : mix(middle, horizon, (t - 0.55) / 0.45);
      // A low sun's glow to the left of the middle.
      const double dx = (x - 170) / 160.0, dy = (y - 150) / 70.0;
      s = mix(s, Rgb{255, 214, 150}, 0.55 * std::exp(-(dx * dx + dy * dy) * 2.5));
      c.at(x, y) = s;
    }
  // A few faint stars high up.
  for (int i = 0; i < 70; ++i) {
    const int x = static_cast<int>(hash(i, 1, 5) * kWidth), y = static_cast<int>(hash(i, 2, 5) * 60);
    c.blend(x, y, Rgb{255, 255, 240}, 0.35 + 0.5 * hash(i, 3, 5) * (1 - y / 60.0));
  }
  // Streaks of cloud lit from below.
  for (int y = 70; y < 130; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double n = fractal(x / 60.0, y / 7.0, 41);
      const double band = std::exp(-std::pow((y - 104) / 14.0, 2));
      if (n > 0.55) c.blend(x, y, Rgb{250, 196, 170}, std::min(1.0, (n - 0.55) * 3) * band * 0.6);
    }
}

void drawMountains(Canvas& c) {
  for (int x = 0; x < kWidth; ++x) {
    const double top = mountainTop(x);
    for (int y = static_cast<int>(std::ceil(top)); y < kHeight; ++y) {
      const double haze = std::clamp((y - top) / 40.0, 0.0, 1.0);
      Rgb m = mix(Rgb{92, 82, 128}, Rgb{130, 104, 132}, haze);
      if (y - top < 4 && fractal(x / 5.0, 0, 13) > 0.45) m = mix(m, Rgb{230, 220, 235}, 0.6);  // snow on the ridge
      c.at(x, y) = m;
    }
  }
}

// The ground below the hills' outline: grass, topsoil, clay, then rock in
// tilted layers, with stones and ore.
Rgb groundColour(int x, int y, double top) {
  const double depth = y - top;
  const double grain = fractal(x / 3.0, y / 3.0, 51);
  if (depth < 5) {  // grass with a lit top edge
    Rgb g = mix(Rgb{96, 168, 64}, Rgb{52, 112, 44}, depth / 5);
    if (depth < 1.2) g = Rgb{150, 210, 96};
    return scale(g, 0.9 + 0.2 * grain);
  }
  // Layer boundaries wander a little, so the strata read as natural.
  const double wander = 5 * (fractal(x / 40.0, 0, 61) - 0.5);
  const double tilt = (x - 256) * 0.05;
  const double d = depth + wander;
  const double r = y + tilt + 3 * (fractal(x / 30.0, y / 30.0, 71) - 0.5);  // depth in the rock's tilted frame
  if (d < 20) return scale(mix(Rgb{104, 70, 44}, Rgb{86, 56, 36}, d / 20), 0.85 + 0.3 * grain);  // topsoil
  if (d < 34) return scale(Rgb{150, 96, 58}, 0.85 + 0.3 * grain);                                 // clay
  // Rock strata, alternating in shade, darker with depth.
  const int layer = static_cast<int>(std::floor(r / 9));
  const Rgb shades[4] = {{118, 112, 110}, {98, 94, 100}, {128, 116, 100}, {88, 86, 92}};
  Rgb rock = shades[((layer % 4) + 4) % 4];
  const double deep = std::clamp((y - 210) / 90.0, 0.0, 1.0);
  rock = scale(rock, (0.8 + 0.35 * grain) * (1 - 0.35 * deep));
  // Fine lines between the layers.
  if (std::fmod(r + 900, 9) < 0.8) rock = scale(rock, 0.75);
  return rock;
}

void drawGround(Canvas& c) {
  for (int x = 0; x < kWidth; ++x) {
    const double top = hillTop(x);
    for (int y = static_cast<int>(std::ceil(top)); y < kHeight; ++y) c.at(x, y) = groundColour(x, y, top);
    // Soft light along the rim of the hill against the mountains.
    for (int k = 1; k <= 3; ++k) c.blend(x, static_cast<int>(top) - k, Rgb{70, 110, 60}, 0.5 / k);
  }
  // Stones in the soil: small rounded blobs, darker with a lit top.
  for (int i = 0; i < 60; ++i) {
    const int sx = static_cast<int>(hash(i, 7, 81) * kWidth);
    const int sy = static_cast<int>(hillTop(sx) + 8 + hash(i, 8, 81) * 24);
    const double rad = 1.5 + hash(i, 9, 81) * 2.5;
    for (int y = sy - 4; y <= sy + 4; ++y)
      for (int x = sx - 5; x <= sx + 5; ++x) {
        const double dx = (x - sx) / (rad * 1.3), dy = (y - sy) / rad;
        if (dx * dx + dy * dy > 1 || !c.inside(x, y)) continue;
        c.at(x, y) = dy < -0.4 ? Rgb{150, 140, 130} : Rgb{96, 88, 84};
      }
  }
}

void drawCave(Canvas& c) {
  for (int y = 180; y < kHeight; ++y)
    for (int x = 230; x < 470; ++x) {
      const double d = caveDistance(x, y);
      if (d < 1) {
        // The hollow: near black at its heart, a little light near the walls.
        const double k = std::clamp((1 - d) * 3, 0.0, 1.0);
        c.at(x, y) = mix(Rgb{44, 38, 44}, Rgb{14, 12, 20}, k);
      } else if (d < 1.12) {
        c.at(x, y) = scale(c.at(x, y), 0.55 + (d - 1) * 3);  // the wall's shadowed rim
      }
    }
  // Stalactites hanging from the roof.
  for (int i = 0; i < 9; ++i) {
    const int x0 = static_cast<int>(kCaveX - 70 + i * 17 + hash(i, 1, 91) * 8);
    int roof = 180;
    while (roof < kHeight && caveDistance(x0, roof) >= 1) ++roof;
    const int len = 4 + static_cast<int>(hash(i, 2, 91) * 9);
    for (int k = 0; k < len; ++k) {
      const int half = std::max(0, (len - k) / 4);
      for (int dx = -half; dx <= half; ++dx) c.blend(x0 + dx, roof + k, Rgb{84, 78, 84}, 0.9);
    }
  }
  // A lantern's warm glow on the cave floor.
  for (int y = 180; y < kHeight; ++y)
    for (int x = 230; x < 470; ++x) {
      if (caveDistance(x, y) >= 1) continue;
      const double dx = (x - 318) / 34.0, dy = (y - 252) / 18.0;
      c.blend(x, y, Rgb{255, 170, 80}, 0.45 * std::exp(-(dx * dx + dy * dy) * 2));
    }
}

// Ore: small clusters that glint, gold and copper in the rock around the
// cave and a few blue crystals deeper down.
void drawOre(Canvas& c) {
  const Rgb gold{255, 214, 90}, copper{230, 130, 70}, crystal{120, 220, 255};
  for (int i = 0; i < 46; ++i) {
    const int ox = static_cast<int>(hash(i, 1, 101) * kWidth);
    const int oy = static_cast<int>(205 + hash(i, 2, 101) * 80);
    if (oy < hillTop(ox) + 36 || caveDistance(ox, oy) < 1.05) continue;  // in rock, not in the hollow
    const double pick = hash(i, 3, 101);
    const Rgb ore = pick < 0.45 ? gold : (pick < 0.8 ? copper : crystal);
    for (int k = 0; k < 5; ++k) {
      const int x = ox + static_cast<int>(hash(i, 10 + k, 103) * 7) - 3;
      const int y = oy + static_cast<int>(hash(i, 20 + k, 103) * 5) - 2;
      c.blend(x, y, scale(ore, 0.7), 1);
      c.blend(x + 1, y, ore, 0.8);
      c.blend(x, y + 1, scale(ore, 0.5), 0.8);
    }
    // A glint: a bright cross on some clusters.
    if (hash(i, 4, 101) < 0.5) {
      c.blend(ox, oy, Rgb{255, 255, 240}, 1);
      for (int k = 1; k <= 2; ++k) {
        const double a = 0.8 / k;
        c.blend(ox - k, oy, Rgb{255, 255, 230}, a);
        c.blend(ox + k, oy, Rgb{255, 255, 230}, a);
        c.blend(ox, oy - k, Rgb{255, 255, 230}, a);
        c.blend(ox, oy + k, Rgb{255, 255, 230}, a);
      }
    }
  }
}

// --- the name ----------------------------------------------------------------------------

// A blocky letter on a grid 5 wide and 9 high: rows 0-1 hold the tops of
// capitals, rows 2-6 the small letters, rows 7-8 the tail of a "g".
struct Glyph {
  char ch;
  const char* rows[9];
};

constexpr Glyph kGlyphs[] = {
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#....", "#...#", ".###.", "....."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", ".....", "....."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", ".....", "....."}},
    {'g', {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "#...#", ".###."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".....", "....."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", ".....", "....."}},
};

const Glyph& glyph(char ch) {
  for (const Glyph& g : kGlyphs)
    if (g.ch == ch) return g;
  return kGlyphs[0];
}

void drawName(Canvas& c, const std::string& name) {
  const int cell = 7;                  // pixels per grid square
  const int advance = (5 + 1) * cell;  // a letter and a gap
  const int width = static_cast<int>(name.size()) * advance - cell;
  const int left = (kWidth - width) / 2, top = 22;
  auto filled = [&](int x, int y) {  // is the name's pixel at (x, y) inked?
    const int i = (x - left) / advance;
    if (x < left || y < top || i < 0 || i >= static_cast<int>(name.size())) return false;
    const int gx = (x - left - i * advance) / cell, gy = (y - top) / cell;
    return gx < 5 && gy < 9 && glyph(name[static_cast<size_t>(i)]).rows[gy][gx] == '#';
  };
  const int x0 = left - 6, x1 = left + width + 6, y0 = top - 6, y1 = top + 9 * cell + 8;
  // Shadow, then a dark outline, then the letters: gold to amber from top to
  // bottom, a light edge along the top of each square, and soft grain.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (filled(x - 4, y - 4)) c.blend(x, y, Rgb{10, 8, 30}, 0.55);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (filled(x, y)) continue;
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) near = filled(x + dx, y + dy);
      if (near) c.at(x, y) = Rgb{40, 22, 16};
    }
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (!filled(x, y)) continue;
      const double t = (y - top) / double(7 * cell);
      Rgb g = mix(Rgb{255, 236, 150}, Rgb{226, 120, 40}, t);
      if (!filled(x, y - 2)) g = mix(g, Rgb{255, 255, 230}, 0.7);  // lit top edges
      if (!filled(x, y + 2)) g = scale(g, 0.7);                    // shaded bottom edges
      c.at(x, y) = scale(g, 0.94 + 0.08 * hash(x / 2, y / 2, 111));
    }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "data/ui/title_full.jpg";
  Canvas canvas;
  drawSky(canvas);
  drawMountains(canvas);
  drawGround(canvas);
  drawCave(canvas);
  drawOre(canvas);
  drawName(canvas, "Cragmere");
  const bool png = out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0;
  rt::Ref<rt::io::Bytes> jpg = png ? canvas.bitmap()->encodePNG() : canvas.bitmap()->encodeJPEG(88);
  FILE* f = std::fopen(out.c_str(), "wb");
  if (!f || std::fwrite(jpg->ptr(), 1, jpg->size(), f) != jpg->size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "Cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %d x %d, %d bytes\n", out.c_str(), kWidth, kHeight, jpg->length());
  return 0;
}
