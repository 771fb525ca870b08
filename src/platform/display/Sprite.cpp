/*
 * Gives a container a drawing created on first request, and answers bounds and hit tests for that
 * drawing alone.
 */
#include "platform/display/Sprite.hpp"

namespace platform::display {

rt::Ref<Graphics> Sprite::get_graphics() {
  if (!graphics_) graphics_ = rt::make<Graphics>();
  return graphics_;
}

void Sprite::__getOwnBounds(Bounds& out) {
  if (graphics_) graphics_->__bounds(out);
}

bool Sprite::__hitTestOwn(double localX, double localY, bool shapeFlag) {
  // Children are not tested here; a sprite without a drawing reports no hit of its own.
  return graphics_ && graphics_->__hitTest(localX, localY, shapeFlag);
}

}  // namespace platform::display

RT_REGISTER(platform::display::Sprite, "platform.display.Sprite", platform::display::DisplayObjectContainer)
void platform::display::Sprite::__reflect(rt::ClassBuilder<Sprite>& b) {
  b.ctor<>().property("graphics", &Sprite::get_graphics, nullptr);
}
