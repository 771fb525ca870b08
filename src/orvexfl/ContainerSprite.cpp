/*
 * Files display objects into numbered layers, which are this sprite's own children, so the
 * stacking between layers holds whatever order content is added in.
 */
#include "orvexfl/ContainerSprite.hpp"

namespace orvexfl {

ContainerSprite::ContainerSprite(double w, double h) : _width(w), _height(h) {}

rt::Ref<platform::display::DisplayObject> ContainerSprite::addDisplay(
    const rt::Ref<platform::display::DisplayObject>& d, int32_t layer, bool bottom) {
  while (get_numChildren() <= layer) addChild(rt::make<platform::display::Sprite>());
  // With one layer present and layer 3 asked for, the loop above has appended three sprites, so
  // index 3 now exists.
  rt::Ref<platform::display::Sprite> target = rt::cast<platform::display::Sprite>(getChildAt(layer));
  if (bottom)
    target->addChildAt(d, 0);
  else
    target->addChild(d);
  // Handed back so that a caller can create and add an object in one expression.
  return d;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::ContainerSprite, "com.tamsinvoll.orvexfl.ContainerSprite", platform::display::Sprite)
void orvexfl::ContainerSprite::__reflect(rt::ClassBuilder<ContainerSprite>& b) {
  // Declared without defaults, so both sizes are expected from a script.
  b.ctor<double, double>()
      .implements(Container::__staticClass())
      .field("_width", &ContainerSprite::_width)
      .field("_height", &ContainerSprite::_height)
      .method("getWidth", &ContainerSprite::getWidth)
      .method("getHeight", &ContainerSprite::getHeight)
      .method("addDisplay", &ContainerSprite::addDisplay, rt::opt(false))
      .method("globalToLocal", &ContainerSprite::globalToLocal);
}
