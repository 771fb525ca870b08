#pragma once
// A 2-D affine transform. A point (x, y) maps to
//   (a * x + c * y + tx, b * x + d * y + ty).
// Operations that combine transforms apply this matrix first and the other
// transform second: m.concat(n) then maps p to n(m(p)); translate, scale and
// rotate likewise add their step after what the matrix already does.

#include "platform/geom/Point.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace platform::geom {

class Matrix : public rt::Object {
 public:
  RT_CLASS(Matrix)

  // The identity by default.
  explicit Matrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
      : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double tx = 0;
  double ty = 0;

  // This, then m.
  void concat(const Matrix& m);
  void concatRef(const rt::Ref<Matrix>& m) { concat(*m); }
  // Replaces this with its inverse. A singular matrix (determinant 0) has
  // none: its linear part becomes 0 and its translation is negated, so it
  // maps every point to one place instead of producing infinities.
  void invert();
  void identity() { setTo(1, 0, 0, 1, 0, 0); }
  void translate(double dx, double dy) {
    tx += dx;
    ty += dy;
  }
  void scale(double sx, double sy);
  // Rotation by `angle` radians (positive turns +x toward +y).
  void rotate(double angle);
  // Identity, then rotate(rotation), then scale(scaleX, scaleY), then
  // translate(x, y).
  void createBox(double scaleX, double scaleY, double rotation = 0, double x = 0, double y = 0);
  void setTo(double na, double nb, double nc, double nd, double ntx, double nty) {
    a = na;
    b = nb;
    c = nc;
    d = nd;
    tx = ntx;
    ty = nty;
  }
  void copyFrom(const Matrix& m) { setTo(m.a, m.b, m.c, m.d, m.tx, m.ty); }
  void copyFromRef(const rt::Ref<Matrix>& m) { copyFrom(*m); }
  rt::Ref<Matrix> clone() const { return rt::make<Matrix>(a, b, c, d, tx, ty); }

  // The image of p as a new point; deltaTransformPoint leaves out the
  // translation (for directions and sizes).
  rt::Ref<Point> transformPoint(const rt::Ref<Point>& p) const;
  rt::Ref<Point> deltaTransformPoint(const rt::Ref<Point>& p) const;

  // The 3 x 3 form in column-major order, as GL takes it:
  // a, b, 0, c, d, 0, tx, ty, 1.
  rt::Ref<rt::Array<double>> toArray() const;
  void toArray(float out[9]) const;

  bool equals(const rt::Ref<Matrix>& m) const;
  // "(a=1, b=0, c=0, d=1, tx=0, ty=0)"
  rt::String toString() override;
};

}  // namespace platform::geom
