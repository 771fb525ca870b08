#pragma once
// The six members of a 2-D affine transform as a plain record: a, b, c, d
// the linear part, tx, ty the translation. It has no operations; transforms
// are computed with platform::geom::Matrix.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace orvex::display {

class Matrix2D : public rt::Object {
 public:
  RT_CLASS(Matrix2D)

  Matrix2D() = default;

  double a = 0;
  double b = 0;
  double c = 0;
  double d = 0;
  double tx = 0;
  double ty = 0;

  // "Matrix2D [a,b,c,d,tx,ty]"
  rt::String toString() override;
};

}  // namespace orvex::display
