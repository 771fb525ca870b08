#include "orvex/common/NoiseGrid.hpp"

#include <vector>

#include "orvex/common/Noise.hpp"
#include "orvex/common/NoiseMath.hpp"

namespace orvex::common {

using namespace noise_math;

NoiseGrid::NoiseGrid(double z) {
  const int32_t fz = floorToInt(z);
  z_ = fz & 255;
  zf_ = z - fz;
  w_ = fade(zf_);
}

void NoiseGrid::enter(int32_t fx, int32_t y) {
  const std::vector<int32_t>& p = Noise::p_vals->items();
  const double py = y * 0.1;
  const int32_t fy = floorToInt(py);
  const int32_t X = fx & 255, Y = fy & 255, Z = z_;
  const double yf = py - fy;
  v_ = fade(yf);
  const int32_t A = noise_math::at(p, X) + Y, AA = noise_math::at(p, A) + Z, AB = noise_math::at(p, A + 1) + Z;
  const int32_t B = noise_math::at(p, X + 1) + Y, BA = noise_math::at(p, B) + Z, BB = noise_math::at(p, B + 1) + Z;
  const int32_t hashes[8] = {noise_math::at(p, AA),     noise_math::at(p, BA),     noise_math::at(p, AB),     noise_math::at(p, BB),
                             noise_math::at(p, AA + 1), noise_math::at(p, BA + 1), noise_math::at(p, AB + 1), noise_math::at(p, BB + 1)};
  for (int corner = 0; corner < 8; ++corner) {
    // The corner's y and z as the noise uses them; x stands in as 0 and
    // is added per sample.
    const double yc = (corner & 2) ? yf - 1 : yf, zc = (corner & 4) ? zf_ - 1 : zf_;
    const GradientPick& g = kGradients[hashes[corner] & 15];
    const double c[3] = {0, yc, zc};
    if (g.a == 0) {  // (+-x) + (+-b)
      xSign_[corner] = g.sa;
      rest_[corner] = c[g.b] * g.sb;
    } else if (g.b == 0) {  // (+-a) + (+-x): the same sum
      xSign_[corner] = g.sb;
      rest_[corner] = c[g.a] * g.sa;
    } else {
      xSign_[corner] = 0;
      rest_[corner] = c[g.a] * g.sa + c[g.b] * g.sb;
    }
  }
  entered_ = true;
  rowY_ = y;
  cellX_ = fx;
}

}  // namespace orvex::common
