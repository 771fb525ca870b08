/*
 * Builds the default scroll bar's track and knob by asking two replaceable factories for drawables
 * and wrapping each in a display object. Both creation methods go through drawableOf, which
 * accepts native factories as well as objects known only through reflection. The knob is created
 * at unit height and resized later by scaling, so createKnob and setKnobHeight depend on each
 * other.
 */
#include "controls/scroll/DefaultScrollUI.hpp"

#include "orvexfl/Drawable.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace controls::scroll {

namespace {
constexpr double kWidth = 6;

// The drawable of w x h from a factory (a C++ DrawableFactory, else by name).
rt::Ref<rt::Object> drawableOf(const rt::Ref<rt::Object>& factory, double w, double h) {
  // The constructor replaces null factories, but the fields are public and can be set to null
  // later; that case ends here.
  if (!factory) rt::throwString("Null Object Reference");
  if (auto* f = dynamic_cast<orvexfl::DrawableFactory*>(factory.get())) return f->create(w, h);
  // A factory that is not a C++ DrawableFactory only needs a method called "create" taking width
  // and height.
  return rt::Reflect::callField(rt::Dynamic(factory), "create", {rt::Dynamic(w), rt::Dynamic(h)}).as<rt::Object>();
}
}  // namespace

DefaultScrollUI::DefaultScrollUI(const rt::Ref<rt::Object>& scrollbarFactory, const rt::Ref<rt::Object>& knobFactory)
    : scrollbar_factory(scrollbarFactory ? scrollbarFactory
                                         : rt::Ref<rt::Object>(rt::make<orvexfl::SolidDrawableFactory>(0xFFFFFF))),
      knob_factory(knobFactory ? knobFactory
                               : rt::Ref<rt::Object>(rt::make<orvexfl::SolidDrawableFactory>(0xB2B2B2))) {}

bool DefaultScrollUI::isAlwaysVisible() { return false; }
double DefaultScrollUI::getWidth() { return kWidth; }
double DefaultScrollUI::getMinKnobHeight() { return 10; }

rt::Ref<platform::display::DisplayObject> DefaultScrollUI::createScrollbar(double height) {
  return orvexfl::Drawable::createOf(drawableOf(scrollbar_factory, kWidth, height), 0, 0);
}

rt::Ref<platform::display::DisplayObject> DefaultScrollUI::createKnob() {
  // The height must stay 1, because setKnobHeight uses the wanted height directly as the scale: 24
  // gives 1 * 24 = 24 pixels. Drawn 2 high, the same call would give 48.
  return orvexfl::Drawable::createOf(drawableOf(knob_factory, kWidth, 1), 0, 0);
}

void DefaultScrollUI::setKnobHeight(const rt::Ref<platform::display::DisplayObject>& knob, double height) {
  if (knob) knob->set_scaleY(height);
}

}  // namespace controls::scroll

RT_REGISTER(controls::scroll::DefaultScrollUI, "com.tamsinvoll.controls.scroll.DefaultScrollUI", rt::Object)
void controls::scroll::DefaultScrollUI::__reflect(rt::ClassBuilder<DefaultScrollUI>& b) {
  using U = DefaultScrollUI;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>>(rt::opt(rt::Ref<rt::Object>()), rt::opt(rt::Ref<rt::Object>()))
      .implements(ScrollUI::__staticClass())
      .field("scrollbar_factory", &U::scrollbar_factory)
      .field("knob_factory", &U::knob_factory)
      .method("isAlwaysVisible", &U::isAlwaysVisible)
      .method("getWidth", &U::getWidth)
      .method("getMinKnobHeight", &U::getMinKnobHeight)
      .method("createScrollbar", &U::createScrollbar)
      .method("createKnob", &U::createKnob)
      .method("setKnobHeight", &U::setKnobHeight);
}
