/*
 * Formats the two corners as text and registers the class and its four-integer constructor with
 * the runtime.
 */
#include "orvex/common/Bounds2D_Int.hpp"

namespace orvex::common {

rt::String Bounds2D_Int::toString() {
  auto f = [](int32_t v) { return rt::String::fromInt(v); };
  return "[" + f(min_x) + "," + f(min_y) + "]-[" + f(max_x) + "," + f(max_y) + "]";
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::Bounds2D_Int, "com.tamsinvoll.orvex.common.Bounds2D_Int", rt::Object)
void orvex::common::Bounds2D_Int::__reflect(rt::ClassBuilder<Bounds2D_Int>& b) {
  // The arguments are a corner and a size, not two corners: (2, 3, 10, 5) prints as
  // "[2,3]-[12,8]".
  b.ctor<int32_t, int32_t, int32_t, int32_t>()
      .field("min_x", &Bounds2D_Int::min_x)
      .field("min_y", &Bounds2D_Int::min_y)
      .field("max_x", &Bounds2D_Int::max_x)
      .field("max_y", &Bounds2D_Int::max_y)
      .method("toString", &Bounds2D_Int::toString);
}
