/*
 * Creates the drawing on first request and forwards bounds and hit tests to it.
 */
#include "platform/display/Shape.hpp"

namespace platform::display {

rt::Ref<Graphics> Shape::get_graphics() {
  if (!graphics_) graphics_ = rt::make<Graphics>();
  return graphics_;
}

void Shape::__getOwnBounds(Bounds& out) {
  // Asking for bounds creates no Graphics; an undrawn shape leaves out untouched.
  if (graphics_) graphics_->__bounds(out);
}

bool Shape::__hitTestOwn(double localX, double localY, bool shapeFlag) {
  return graphics_ && graphics_->__hitTest(localX, localY, shapeFlag);
}

}  // namespace platform::display

RT_REGISTER(platform::display::Shape, "platform.display.Shape", platform::display::DisplayObject)
void platform::display::Shape::__reflect(rt::ClassBuilder<Shape>& b) {
  // No setter is given for graphics.
  b.ctor<>().property("graphics", &Shape::get_graphics, nullptr);
}
