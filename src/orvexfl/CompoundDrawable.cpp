/*
 * Assembles several drawables into one display object: create has each part build its own object
 * at the point of the same index, then collects them in a new sprite.
 */
#include "orvexfl/CompoundDrawable.hpp"

#include "platform/display/Sprite.hpp"

namespace orvexfl {

// Both arrays start empty rather than null, so create works at once and gives an empty sprite.
CompoundDrawable::CompoundDrawable()
    : drawables(rt::make<rt::Array<rt::Ref<rt::Object>>>()),
      points(rt::make<rt::Array<rt::Ref<platform::geom::Point>>>()) {}

rt::Ref<platform::display::DisplayObject> CompoundDrawable::create(double x, double y) {
  auto s = rt::make<platform::display::Sprite>();
  const int32_t n = drawables->length();
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<platform::geom::Point> p = points->get(i);
    rt::Ref<platform::display::DisplayObject> part = Drawable::createOf(drawables->get(i), p->x, p->y);
    if (part) s->addChild(part);
  }
  // Moves the whole group, since the points are relative to the sprite: a part at x 5 in a sprite
  // created at x 100 appears at 105.
  s->set_x(x);
  s->set_y(y);
  return s;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::CompoundDrawable, "com.tamsinvoll.orvexfl.CompoundDrawable", rt::Object)
void orvexfl::CompoundDrawable::__reflect(rt::ClassBuilder<CompoundDrawable>& b) {
  using D = CompoundDrawable;
  b.ctor<>()
      .implements(Drawable::__staticClass())
      .field("drawables", &D::drawables)
      .field("points", &D::points)
      .field("width", &D::width)
      .field("height", &D::height)
      .method("getWidth", &D::getWidth)
      .method("getHeight", &D::getHeight)
      .method("create", &D::create);
}
