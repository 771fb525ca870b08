#include "orvexfl/EmptyDrawable.hpp"

namespace orvexfl {

rt::Ref<platform::display::DisplayObject> EmptyDrawable::create(double, double) { return nullptr; }

}  // namespace orvexfl

RT_REGISTER(orvexfl::EmptyDrawable, "com.tamsinvoll.orvexfl.EmptyDrawable", rt::Object)
void orvexfl::EmptyDrawable::__reflect(rt::ClassBuilder<EmptyDrawable>& b) {
  using D = EmptyDrawable;
  b.ctor<double, double>()
      .implements(Drawable::__staticClass())
      .field("w", &D::w)
      .field("h", &D::h)
      .method("getWidth", &D::getWidth)
      .method("getHeight", &D::getHeight)
      .method("create", &D::create);
}
