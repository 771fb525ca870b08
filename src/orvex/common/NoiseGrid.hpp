#pragma once
// Noise::noise(x * 0.1, y * 0.1, z) at integer tile positions (x, y) for one
// fixed z, as the world generator samples it, to the last bit the same and
// at a fraction of the cost: what z fixes is found once, and what a row and
// a lattice cell fix (the corners' hashes, the row's fade, and for each
// corner the part of its gradient that does not depend on x) once per
// lattice cell of a row, so that a sample is left with the column's fade,
// the eight gradients' x terms and the blends. Cells walked row by row (ten
// columns share a lattice cell) gain the most; any order gives the same
// values.
//
// The permutation table is read when a lattice cell is first entered in a
// band of ten rows (the corners' hashes depend on the cell's column and the
// band alone, and are kept per column): a caller that may let scripts change
// `Noise::p_vals` between two samples calls `forget` after they may have (or
// samples through Noise::noise).

#include <cstdint>
#include <vector>

#include "orvex/common/NoiseMath.hpp"

namespace orvex::common {

class NoiseGrid {
 public:
  explicit NoiseGrid(double z);

  double at(int32_t x, int32_t y) {
    const double px = x * 0.1;
    const int32_t fx = noise_math::floorToInt(px);
    if (!entered_ || fx != cellX_ || y != rowY_) enter(fx, y);
    const double xf = px - fx;
    const double u = noise_math::fade(xf), x1 = xf - 1;
    double g[8];
    for (int corner = 0; corner < 8; ++corner) {
      const double xc = (corner & 1) ? x1 : xf;
      g[corner] = xSign_[corner] == 0 ? rest_[corner] : xc * xSign_[corner] + rest_[corner];
    }
    using noise_math::lerp;
    return lerp(w_, lerp(v_, lerp(u, g[0], g[1]), lerp(u, g[2], g[3])),
                lerp(v_, lerp(u, g[4], g[5]), lerp(u, g[6], g[7])));
  }
  // at(x0 + i, y) for i from 0 to n - 1 into out[i], the same values: a
  // lattice cell's columns are sampled in one loop, and what a column alone
  // fixes (its lattice cell, fraction and fade) is kept for the next rows
  // over the same columns.
  void row(int32_t x0, int32_t y, int32_t n, double* out);
  // Drops the kept lattice cell and hashes, so that the next sample reads
  // the table.
  void forget() {
    entered_ = false;
    for (int32_t& band : hashBand_) band = -1;
  }

 private:
  // What one column x fixes of a sample: its lattice cell, its fraction in
  // it (and that less 1) and the fraction's fade.
  struct Column {
    int32_t fx;
    double xf, x1, u;
  };

  void enter(int32_t fx, int32_t y);
  // Makes row y the one whose corner rests are kept.
  void enterRow(int32_t y);
  // The samples of columns [0, count) of the kept ones, all in the entered
  // lattice cell.
  void span(const Column* columns, int32_t count, double* out) const;
  void keepColumns(int64_t from, int64_t to);

  // Fixed by z.
  int32_t z_ = 0;  // the lattice plane, & 255
  double zf_ = 0, w_ = 0;
  // Fixed by the row and the lattice cell.
  bool entered_ = false;
  int32_t rowY_ = 0, cellX_ = 0;
  double v_ = 0;
  // Per corner (bit 0: x + 1, bit 1: y + 1, bit 2: z + 1) its gradient as
  // (x term) + rest: the x term is x times xSign_ (+-1), or absent when
  // xSign_ is 0 and the gradient is `rest_` alone.
  double xSign_[8] = {}, rest_[8] = {};
  // Fixed by the row: its lattice row (& 255), and per corner kind (bit 0:
  // y + 1, bit 1: z + 1) and hash (& 15) the corner's rest.
  bool rowKept_ = false;
  int32_t keptRowY_ = 0, rowBand_ = 0;
  double rowRest_[4][16] = {};
  // Per lattice column (& 255) the eight corner hashes of the band (lattice
  // row & 255) in hashBand_, -1 for none.
  int32_t hashBand_[256];
  int32_t hashes_[256][8] = {};
  // Kept columns: those from columnsX0_ on.
  std::vector<Column> columns_;
  int64_t columnsX0_ = 0;
};

}  // namespace orvex::common
