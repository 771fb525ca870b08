#include "orvexfl/Drawable.hpp"

#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

namespace {
void requireObject(const rt::Ref<rt::Object>& d) {
  if (!d) rt::throwString("Null Object Reference");
}
}  // namespace

Drawable* Drawable::of(const rt::Ref<rt::Object>& d) { return dynamic_cast<Drawable*>(d.get()); }

double Drawable::widthOf(const rt::Ref<rt::Object>& d) {
  requireObject(d);
  if (Drawable* c = of(d)) return c->getWidth();
  return rt::Reflect::callField(rt::Dynamic(d), "getWidth", {}).toFloat();
}

double Drawable::heightOf(const rt::Ref<rt::Object>& d) {
  requireObject(d);
  if (Drawable* c = of(d)) return c->getHeight();
  return rt::Reflect::callField(rt::Dynamic(d), "getHeight", {}).toFloat();
}

rt::Ref<platform::display::DisplayObject> Drawable::createOf(const rt::Ref<rt::Object>& d, double x, double y) {
  requireObject(d);
  if (Drawable* c = of(d)) return c->create(x, y);
  rt::Dynamic made = rt::Reflect::callField(rt::Dynamic(d), "create", {rt::Dynamic(x), rt::Dynamic(y)});
  return rt::Ref<platform::display::DisplayObject>(dynamic_cast<platform::display::DisplayObject*>(made.object()));
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::Drawable, "com.tamsinvoll.orvexfl.Drawable", rt::Object)
void orvexfl::Drawable::__reflect(rt::ClassBuilder<Drawable>&) {}
