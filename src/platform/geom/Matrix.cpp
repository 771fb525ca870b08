/*
 * Implements the operations of a six-number affine matrix and registers them with the runtime.
 * Combining steps write their result back into the matrix, while point transforms return new
 * points. Rotation goes through concat; scaling does the same kind of product directly, because
 * most terms would be zero.
 */
#include "platform/geom/Matrix.hpp"

#include <cmath>

namespace platform::geom {

// All six results are computed before setTo stores them, since each needs old values. This also
// lets m be this same matrix.
void Matrix::concat(const Matrix& m) {
  double na = a * m.a + b * m.c;
  double nb = a * m.b + b * m.d;
  double nc = c * m.a + d * m.c;
  double nd = c * m.b + d * m.d;
  double ntx = tx * m.a + ty * m.c + m.tx;
  double nty = tx * m.b + ty * m.d + m.ty;
  setTo(na, nb, nc, nd, ntx, nty);
}

void Matrix::invert() {
  double det = a * d - b * c;
  // Only a determinant of exactly 0 is caught here; a tiny one still divides and gives very large
  // values.
  if (det == 0) {
    setTo(0, 0, 0, 0, -tx, -ty);
    return;
  }
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The inverse translation is the old one negated and sent through the inverted linear part. With
  // a=2, d=4, tx=10, ty=8 the inverse has a=0.5, d=0.25, tx=-5, ty=-2.
  double itx = -(ia * tx + ic * ty);
  double ity = -(ib * tx + id * ty);
  setTo(ia, ib, ic, id, itx, ity);
}

// Equals concat with Matrix(sx, 0, 0, sy, 0, 0), so the translation is scaled too.
void Matrix::scale(double sx, double sy) {
  a *= sx;
  b *= sy;
  c *= sx;
  d *= sy;
  tx *= sx;
  ty *= sy;
}

// Turns about the origin, not about (tx, ty): a quarter turn moves a translation of (10, 0) to
// about (0, 10).
void Matrix::rotate(double angle) {
  double cs = std::cos(angle), sn = std::sin(angle);
  concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

// Translation comes last so that x and y are not scaled: scaleX 2 with x 10 leaves tx at 10, not
// 20.
void Matrix::createBox(double scaleX, double scaleY, double rotation, double x, double y) {
  identity();
  rotate(rotation);
  scale(scaleX, scaleY);
  translate(x, y);
}

rt::Ref<Point> Matrix::transformPoint(const rt::Ref<Point>& p) const {
  return rt::make<Point>(a * p->x + c * p->y + tx, b * p->x + d * p->y + ty);
}

rt::Ref<Point> Matrix::deltaTransformPoint(const rt::Ref<Point>& p) const {
  return rt::make<Point>(a * p->x + c * p->y, b * p->x + d * p->y);
}

rt::Ref<rt::Array<double>> Matrix::toArray() const { return rt::makeArray<double>({a, b, 0, c, d, 0, tx, ty, 1}); }

// The size in the parameter is not enforced by C++; the caller must provide room for nine floats.
void Matrix::toArray(float out[9]) const {
  const double v[9] = {a, b, 0, c, d, 0, tx, ty, 1};
  for (int i = 0; i < 9; ++i) out[i] = static_cast<float>(v[i]);
}

// Compares exactly, without a tolerance; a null m gives false.
bool Matrix::equals(const rt::Ref<Matrix>& m) const {
  return m && m->a == a && m->b == b && m->c == c && m->d == d && m->tx == tx && m->ty == ty;
}

rt::String Matrix::toString() {
  auto f = [](double v) { return rt::String::fromFloat(v); };
  return "(a=" + f(a) + ", b=" + f(b) + ", c=" + f(c) + ", d=" + f(d) + ", tx=" + f(tx) + ", ty=" + f(ty) + ")";
}

}  // namespace platform::geom

namespace {


rt::Dynamic matrixToArray(platform::geom::Matrix& m, rt::Args) { return rt::Dynamic(m.toArray()); }

}  // namespace

RT_REGISTER(platform::geom::Matrix, "platform.geom.Matrix", rt::Object)
void platform::geom::Matrix::__reflect(rt::ClassBuilder<Matrix>& b) {
  b.ctor<double, double, double, double, double, double>(
      rt::opt(1.0), rt::opt(0.0), rt::opt(0.0), rt::opt(1.0), rt::opt(0.0), rt::opt(0.0))
      .field("a", &Matrix::a)
      .field("b", &Matrix::b)
      .field("c", &Matrix::c)
      .field("d", &Matrix::d)
      .field("tx", &Matrix::tx)
      .field("ty", &Matrix::ty)
      .method("concat", &Matrix::concatRef)
      .method("invert", &Matrix::invert)
      .method("identity", &Matrix::identity)
      .method("translate", &Matrix::translate)
      .method("scale", &Matrix::scale)
      .method("rotate", &Matrix::rotate)
      .method("createBox", &Matrix::createBox, rt::opt(0), rt::opt(0), rt::opt(0))
      .method("setTo", &Matrix::setTo)
      .method("copyFrom", &Matrix::copyFromRef)
      .method("clone", &Matrix::clone)
      .method("transformPoint", &Matrix::transformPoint)
      .method("deltaTransformPoint", &Matrix::deltaTransformPoint)
      .rawMethod("toArray", &matrixToArray, 0)
      .method("equals", &Matrix::equals)
      .method("toString", &Matrix::toString);
}
