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
  if (alpha > 0) s->set_alpha(alpha);
  s->set_x(x);
  s->set_y(y);
  return s;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::SolidDrawable, "com.tamsinvoll.orvexfl.SolidDrawable", rt::Object)
void orvexfl::SolidDrawable::__reflect(rt::ClassBuilder<SolidDrawable>& b) {
  using D = SolidDrawable;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     auto opt = [&](size_t i, rt::Dynamic d) { return i < a.size() && !a[i].isNull() ? a[i] : d; };
     return rt::make<D>(rt::arg(a, 0).toInt(), rt::arg(a, 1).toFloat(), rt::arg(a, 2).toFloat(),
                        opt(3, 0.0).toFloat(), opt(4, 0).toInt(), opt(5, 1.0).toFloat());
   })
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
