/*
 * Gives the transform record its text form and registers its six fields and toString() by name.
 */
#include "orvex/display/Matrix2D.hpp"

namespace orvex::display {

rt::String Matrix2D::toString() {
  auto f = [](double v) { return rt::String::fromFloat(v); };
  return "Matrix2D [" + f(a) + "," + f(b) + "," + f(c) + "," + f(d) + "," + f(tx) + "," + f(ty) + "]";
}

}  // namespace orvex::display

RT_REGISTER(orvex::display::Matrix2D, "com.tamsinvoll.orvex.display.Matrix2D", rt::Object)
void orvex::display::Matrix2D::__reflect(rt::ClassBuilder<Matrix2D>& b) {
  // Only the empty constructor is registered, so an object built through it starts with six zeros,
  // not the identity, until its fields are set.
  b.ctor<>()
      .field("a", &Matrix2D::a)
      .field("b", &Matrix2D::b)
      .field("c", &Matrix2D::c)
      .field("d", &Matrix2D::d)
      .field("tx", &Matrix2D::tx)
      .field("ty", &Matrix2D::ty)
      .method("toString", &Matrix2D::toString);
}
