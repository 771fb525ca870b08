#pragma once
// A 2-D affine transform as plain numbers, for the display list's own
// bookkeeping (world transforms, bounds, hit tests) where allocating a
// geom::Matrix per step would cost too much. Same convention as
// geom::Matrix: (x, y) maps to (a x + c y + tx, b x + d y + ty), and
// `then(n)` is this transform followed by n.

#include <cmath>

#include "platform/geom/Matrix.hpp"

namespace platform::display {

struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine of(const geom::Matrix& m) { return Affine{m.a, m.b, m.c, m.d, m.tx, m.ty}; }
  void copyTo(geom::Matrix& m) const { m.setTo(a, b, c, d, tx, ty); }
  rt::Ref<geom::Matrix> toMatrix() const { return rt::make<geom::Matrix>(a, b, c, d, tx, ty); }

  // This transform, then n.
  Affine then(const Affine& n) const {
    return Affine{a * n.a + b * n.c,          a * n.b + b * n.d,          c * n.a + d * n.c,
                  c * n.b + d * n.d,          tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
  }
  // The inverse; a singular transform maps everything onto its translation
  // reversed (no infinities), as geom::Matrix::invert does.
  Affine inverse() const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return Affine{0, 0, 0, 0, -tx, -ty};
    const double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
    return Affine{na, nb, nc, nd, -(na * tx + nc * ty), -(nb * tx + nd * ty)};
  }
  double mapX(double x, double y) const { return a * x + c * y + tx; }
  double mapY(double x, double y) const { return b * x + d * y + ty; }
  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

}  // namespace platform::display
