/*
 * Gradient noise at one point: the point is split into a lattice cell and a fraction inside it,
 * the cell's eight corners are hashed through the table, and the corner gradients are blended by
 * the faded fractions. The table is static state that scripts reach through the registration at
 * the end. It is looked up afresh on each call, so a replacement takes effect at the next sample.
 */
#include "orvex/common/Noise.hpp"

#include <cmath>
#include <vector>

#include "orvex/common/NoiseMath.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

namespace {

constexpr int32_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

rt::Ref<rt::Array<int32_t>> makeTable() {
  std::vector<int32_t> v(512);
  for (int i = 0; i < 512; ++i) v[static_cast<size_t>(i)] = kPermutation[i & 255];
  return rt::make<rt::Array<int32_t>>(std::move(v));
}

}  // namespace

// kPermutation is a compile-time constant, so it is ready when this initializer runs.
rt::Ref<rt::Array<int32_t>> Noise::p_vals = makeTable();

double Noise::noise(double x, double y, double z) {
  using namespace noise_math;
  const std::vector<int32_t>& p = p_vals->items();
  const int32_t fx = floorToInt(x);
  const int32_t fy = floorToInt(y);
  const int32_t fz = floorToInt(z);
  const int32_t X = fx & 255, Y = fy & 255, Z = fz & 255;
  // The unmasked floor is subtracted, so negative inputs keep a fraction from 0 to 1: x = -0.5
  // gives fx = -1, X = 255 and fraction 0.5.
  x -= fx;
  y -= fy;
  z -= fz;
  const double u = fade(x), v = fade(y), w = fade(z);
  // With the built-in table an entry is at most 255, so A reaches 510 and A + 1 reaches 511, the
  // last index; AA + 1 and its siblings have the same bound.
  const int32_t A = at(p, X) + Y, AA = at(p, A) + Z, AB = at(p, A + 1) + Z;
  const int32_t B = at(p, X + 1) + Y, BA = at(p, B) + Z, BB = at(p, B + 1) + Z;
  // Blends along x, then y, then z. NoiseGrid uses the same order, which its bit-for-bit match
  // depends on.
  return lerp(w,
              lerp(v, lerp(u, grad(at(p, AA), x, y, z), grad(at(p, BA), x - 1, y, z)),
                   lerp(u, grad(at(p, AB), x, y - 1, z), grad(at(p, BB), x - 1, y - 1, z))),
              lerp(v, lerp(u, grad(at(p, AA + 1), x, y, z - 1), grad(at(p, BA + 1), x - 1, y, z - 1)),
                   lerp(u, grad(at(p, AB + 1), x, y - 1, z - 1), grad(at(p, BB + 1), x - 1, y - 1, z - 1))));
}

RT_REGISTER(Noise, "com.tamsinvoll.orvex.common.Noise", rt::Object)
void Noise::__reflect(rt::ClassBuilder<Noise>& b) {
  b.staticField("p_vals", &Noise::p_vals).staticMethod("noise", &Noise::noise);
}

}  // namespace orvex::common
