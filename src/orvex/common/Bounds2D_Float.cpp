/*
 * Formats the two corners as text and registers the class with the runtime, which makes the four
 * fields and toString reachable by name.
 */
#include "orvex/common/Bounds2D_Float.hpp"

namespace orvex::common {

rt::String Bounds2D_Float::toString() {
  auto f = [](double v) { return rt::String::fromFloat(v); };
  return "[" + f(min_x) + "," + f(min_y) + "]-[" + f(max_x) + "," + f(max_y) + "]";
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::Bounds2D_Float, "com.tamsinvoll.orvex.common.Bounds2D_Float", rt::Object)
void orvex::common::Bounds2D_Float::__reflect(rt::ClassBuilder<Bounds2D_Float>& b) {
  // This constructor takes no arguments, unlike that of Bounds2D_Int: the corners start at 0 and
  // are written through the fields.
  b.ctor<>()
      .field("min_x", &Bounds2D_Float::min_x)
      .field("min_y", &Bounds2D_Float::min_y)
      .field("max_x", &Bounds2D_Float::max_x)
      .field("max_y", &Bounds2D_Float::max_y)
      .method("toString", &Bounds2D_Float::toString);
}
