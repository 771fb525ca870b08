/*
 * Draws the rectangle into a new sprite on each create call from the current field values, so
 * changing a field later does not alter sprites already made.
 */
#include "orvexfl/SolidDrawable.hpp"

#include "platform/display/Sprite.hpp"

namespace orvexfl {

rt::Ref<platform::display::DisplayObject> SolidDrawable::create(double x, double y) {
  auto s = rt::make<platform::display::Sprite>();
  if (thickness == 0 && alpha == 0) return s;
  rt::Ref<platform::display::Graphics> g = s->get_graphics();
  if (thickness > 0) g->lineStyle(thickness, lineColor);
  if (alpha > 0) g->beginFill(color);
  g->drawRect(0, 0, w, h);
  g->endFill();
  // With thickness 2 and alpha 0 this is skipped and the sprite keeps its default alpha of 1, so a
  // bare outline is opaque.
  if (alpha > 0) s->set_alpha(alpha);
  s->set_x(x);
  s->set_y(y);
  return s;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::SolidDrawable, "com.tamsinvoll.orvexfl.SolidDrawable", rt::Object)
void orvexfl::SolidDrawable::__reflect(rt::ClassBuilder<SolidDrawable>& b) {
  using D = SolidDrawable;
  // The defaults belong to thickness, lineColor and alpha and match the header's.
  b.ctor<int32_t, double, double, double, int32_t, double>(rt::opt(0.0), rt::opt(0), rt::opt(1.0))
      .implements(Drawable::__staticClass())
      .field("color", &D::color)
      .field("w", &D::w)
      .field("h", &D::h)
      .field("thickness", &D::thickness)
      .field("lineColor", &D::lineColor)
      .field("alpha", &D::alpha)
      .method("getWidth", &D::getWidth)
      .method("getHeight", &D::getHeight)
      .method("create", &D::create);
}
