#include "orvex/common/NoiseGrid.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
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
  for (int32_t& band : hashBand_) band = -1;
}

namespace {

// Per gradient: 0 when x is its first coordinate, 1 when its second, 2
// when it has none; and the sign x has in it (0 without x).
constexpr int kShapeOf(const GradientPick& g) { return g.a == 0 ? 0 : g.b == 0 ? 1 : 2; }
constexpr double kXSignOf(const GradientPick& g) { return g.a == 0 ? g.sa : g.b == 0 ? g.sb : 0; }
constexpr int kShape[16] = {kShapeOf(kGradients[0]),  kShapeOf(kGradients[1]),  kShapeOf(kGradients[2]),
                            kShapeOf(kGradients[3]),  kShapeOf(kGradients[4]),  kShapeOf(kGradients[5]),
                            kShapeOf(kGradients[6]),  kShapeOf(kGradients[7]),  kShapeOf(kGradients[8]),
                            kShapeOf(kGradients[9]),  kShapeOf(kGradients[10]), kShapeOf(kGradients[11]),
                            kShapeOf(kGradients[12]), kShapeOf(kGradients[13]), kShapeOf(kGradients[14]),
                            kShapeOf(kGradients[15])};
constexpr double kXSign[16] = {kXSignOf(kGradients[0]),  kXSignOf(kGradients[1]),  kXSignOf(kGradients[2]),
                               kXSignOf(kGradients[3]),  kXSignOf(kGradients[4]),  kXSignOf(kGradients[5]),
                               kXSignOf(kGradients[6]),  kXSignOf(kGradients[7]),  kXSignOf(kGradients[8]),
                               kXSignOf(kGradients[9]),  kXSignOf(kGradients[10]), kXSignOf(kGradients[11]),
                               kXSignOf(kGradients[12]), kXSignOf(kGradients[13]), kXSignOf(kGradients[14]),
                               kXSignOf(kGradients[15])};

}  // namespace

void NoiseGrid::enterRow(int32_t y) {
  const double py = y * 0.1;
  const int32_t fy = floorToInt(py);
  const double yf = py - fy;
  v_ = fade(yf);
  rowBand_ = fy & 255;
  for (int kind = 0; kind < 4; ++kind) {
    // The corner's y and z as the noise uses them; x stands in as 0 and
    // is added per sample.
    const double yc = (kind & 1) ? yf - 1 : yf, zc = (kind & 2) ? zf_ - 1 : zf_;
    const double c[3] = {0, yc, zc};
    for (int h = 0; h < 16; ++h) {
      // (+-x) + (+-b), (+-a) + (+-x) (the same sum) or (+-a) + (+-b).
      const GradientPick& g = kGradients[h];
      const double ta = c[g.a] * g.sa, tb = c[g.b] * g.sb;
      const double rests[3] = {tb, ta, ta + tb};
      rowRest_[kind][h] = rests[kShape[h]];
    }
  }
  rowKept_ = true;
  keptRowY_ = y;
}

void NoiseGrid::enter(int32_t fx, int32_t y) {
  if (!rowKept_ || y != keptRowY_) enterRow(y);
  const int32_t X = fx & 255, Y = rowBand_, Z = z_;
  int32_t* const hashes = hashes_[X];
  if (hashBand_[X] != Y) {
    const std::vector<int32_t>& p = Noise::p_vals->items();
    const int32_t A = noise_math::at(p, X) + Y, AA = noise_math::at(p, A) + Z, AB = noise_math::at(p, A + 1) + Z;
    const int32_t B = noise_math::at(p, X + 1) + Y, BA = noise_math::at(p, B) + Z, BB = noise_math::at(p, B + 1) + Z;
    const int32_t found[8] = {noise_math::at(p, AA),     noise_math::at(p, BA),     noise_math::at(p, AB),
                              noise_math::at(p, BB),     noise_math::at(p, AA + 1), noise_math::at(p, BA + 1),
                              noise_math::at(p, AB + 1), noise_math::at(p, BB + 1)};
    for (int corner = 0; corner < 8; ++corner) hashes[corner] = found[corner];
    hashBand_[X] = Y;
  }
  // Corner bit 0 is x + 1, bit 1 y + 1, bit 2 z + 1: its rest is the row's
  // of its y and z and its hash, the x term's sign the hash's.
  for (int corner = 0; corner < 8; ++corner) {
    const int h = hashes[corner] & 15;
    rest_[corner] = rowRest_[corner >> 1][h];
    xSign_[corner] = kXSign[h];
  }
  entered_ = true;
  rowY_ = y;
  cellX_ = fx;
}

void NoiseGrid::keepColumns(int64_t from, int64_t to) {
  const auto kept = static_cast<int64_t>(columns_.size());
  if (!columns_.empty() && from >= columnsX0_ && to <= columnsX0_ + kept) return;
  // Grown to hold the old columns too when they touch the new ones (a row
  // handed out in pieces), up to a bound; else only the new ones.
  constexpr int64_t kMostColumns = int64_t{1} << 16;
  int64_t lo = from, hi = to;
  if (!columns_.empty() && from <= columnsX0_ + kept && to >= columnsX0_ &&
      std::max(hi, columnsX0_ + kept) - std::min(lo, columnsX0_) <= kMostColumns) {
    lo = std::min(lo, columnsX0_);
    hi = std::max(hi, columnsX0_ + kept);
  }
  columns_.resize(static_cast<size_t>(hi - lo));
  for (int64_t x = lo; x < hi; ++x) {
    Column& c = columns_[static_cast<size_t>(x - lo)];
    const double px = static_cast<int32_t>(x) * 0.1;
    c.fx = floorToInt(px);
    c.xf = px - c.fx;
    c.u = fade(c.xf);
    c.x1 = c.xf - 1;
  }
  columnsX0_ = lo;
}

void NoiseGrid::span(const Column* columns, int32_t count, double* out) const {
  // A corner without an x term is its rest alone. x times 0 plus the rest
  // is the rest too, except for a rest of -0 (which the sum makes +0): only
  // then are the corners told apart per sample.
  for (int corner = 0; corner < 8; ++corner)
    if (xSign_[corner] == 0 && rest_[corner] == 0 && std::signbit(rest_[corner])) {
      for (int32_t k = 0; k < count; ++k) {
        const Column& c = columns[k];
        double g[8];
        for (int i = 0; i < 8; ++i) {
          const double xc = (i & 1) ? c.x1 : c.xf;
          g[i] = xSign_[i] == 0 ? rest_[i] : xc * xSign_[i] + rest_[i];
        }
        out[k] = lerp(w_, lerp(v_, lerp(c.u, g[0], g[1]), lerp(c.u, g[2], g[3])),
                      lerp(v_, lerp(c.u, g[4], g[5]), lerp(c.u, g[6], g[7])));
      }
      return;
    }
  const double s0 = xSign_[0], s1 = xSign_[1], s2 = xSign_[2], s3 = xSign_[3], s4 = xSign_[4], s5 = xSign_[5],
               s6 = xSign_[6], s7 = xSign_[7];
  const double r0 = rest_[0], r1 = rest_[1], r2 = rest_[2], r3 = rest_[3], r4 = rest_[4], r5 = rest_[5],
               r6 = rest_[6], r7 = rest_[7];
  const double v = v_, w = w_;
  int32_t k = 0;
#if defined(__SSE2__)
  // Two columns at a time in the two lanes of a vector register: each lane
  // does the very operations of one sample below, so the values are the same.
  {
    const __m128d S0 = _mm_set1_pd(s0), S1 = _mm_set1_pd(s1), S2 = _mm_set1_pd(s2), S3 = _mm_set1_pd(s3),
                  S4 = _mm_set1_pd(s4), S5 = _mm_set1_pd(s5), S6 = _mm_set1_pd(s6), S7 = _mm_set1_pd(s7);
    const __m128d R0 = _mm_set1_pd(r0), R1 = _mm_set1_pd(r1), R2 = _mm_set1_pd(r2), R3 = _mm_set1_pd(r3),
                  R4 = _mm_set1_pd(r4), R5 = _mm_set1_pd(r5), R6 = _mm_set1_pd(r6), R7 = _mm_set1_pd(r7);
    const __m128d one = _mm_set1_pd(1.0), V = _mm_set1_pd(v), W = _mm_set1_pd(w);
    const __m128d notV = _mm_sub_pd(one, V), notW = _mm_sub_pd(one, W);
    // lerp(t, a, b) = a * (1 - t) + b * t, given 1 - t.
    auto blend = [](__m128d t, __m128d notT, __m128d a, __m128d b) {
      return _mm_add_pd(_mm_mul_pd(a, notT), _mm_mul_pd(b, t));
    };
    for (; k + 1 < count; k += 2) {
      const Column& c = columns[k];
      const Column& d = columns[k + 1];
      const __m128d xf = _mm_set_pd(d.xf, c.xf), x1 = _mm_set_pd(d.x1, c.x1), u = _mm_set_pd(d.u, c.u);
      const __m128d notU = _mm_sub_pd(one, u);
      const __m128d g0 = _mm_add_pd(_mm_mul_pd(xf, S0), R0), g1 = _mm_add_pd(_mm_mul_pd(x1, S1), R1);
      const __m128d g2 = _mm_add_pd(_mm_mul_pd(xf, S2), R2), g3 = _mm_add_pd(_mm_mul_pd(x1, S3), R3);
      const __m128d g4 = _mm_add_pd(_mm_mul_pd(xf, S4), R4), g5 = _mm_add_pd(_mm_mul_pd(x1, S5), R5);
      const __m128d g6 = _mm_add_pd(_mm_mul_pd(xf, S6), R6), g7 = _mm_add_pd(_mm_mul_pd(x1, S7), R7);
      const __m128d a = blend(V, notV, blend(u, notU, g0, g1), blend(u, notU, g2, g3));
      const __m128d b = blend(V, notV, blend(u, notU, g4, g5), blend(u, notU, g6, g7));
      _mm_storeu_pd(out + k, blend(W, notW, a, b));
    }
  }
#endif
  for (; k < count; ++k) {
    const double xf = columns[k].xf, x1 = columns[k].x1, u = columns[k].u;
    const double g0 = xf * s0 + r0, g1 = x1 * s1 + r1, g2 = xf * s2 + r2, g3 = x1 * s3 + r3;
    const double g4 = xf * s4 + r4, g5 = x1 * s5 + r5, g6 = xf * s6 + r6, g7 = x1 * s7 + r7;
    out[k] = lerp(w, lerp(v, lerp(u, g0, g1), lerp(u, g2, g3)), lerp(v, lerp(u, g4, g5), lerp(u, g6, g7)));
  }
}

void NoiseGrid::row(int32_t x0, int32_t y, int32_t n, double* out) {
  if (n <= 0) return;
  const int64_t from = x0, to = from + n;
  keepColumns(from, to);
  const Column* const c = columns_.data() + (from - columnsX0_);
  int32_t i = 0;
  while (i < n) {
    const int32_t fx = c[i].fx;
    if (!entered_ || fx != cellX_ || y != rowY_) enter(fx, y);
    int32_t j = i + 1;
    while (j < n && c[j].fx == fx) ++j;
    span(c + i, j - i, out + i);
    i = j;
  }
}

}  // namespace orvex::common
