/*
 * Builds the track and knob of a slider by asking a factory object for a drawable of the wanted
 * size and wrapping the result in a display object. One factory is held per part, and the
 * constructor supplies a solid colour for whichever is missing. Both parts go through the same
 * helper and use the same height constant that getHeight reports, so the drawn size and the
 * reported size agree.
 */
#include "controls/DefaultSliderUI.hpp"

#include "orvexfl/Drawable.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace controls {

namespace {
constexpr double kHeight = 6, kKnobWidth = 10;

// A DrawableFactory is called directly; another object is reached by the name "create" with the
// same two sizes. The null test matters because the factory fields are public and can be cleared
// after construction.
rt::Ref<rt::Object> drawableOf(const rt::Ref<rt::Object>& factory, double w, double h) {
  if (!factory) rt::throwString("Null Object Reference");
  if (auto* f = dynamic_cast<orvexfl::DrawableFactory*>(factory.get())) return f->create(w, h);
  return rt::Reflect::callField(rt::Dynamic(factory), "create", {rt::Dynamic(w), rt::Dynamic(h)}).as<rt::Object>();
}
}  // namespace

DefaultSliderUI::DefaultSliderUI(const rt::Ref<rt::Object>& barFactory, const rt::Ref<rt::Object>& knobFactory)
    : bar_factory(barFactory ? barFactory : rt::Ref<rt::Object>(rt::make<orvexfl::SolidDrawableFactory>(0xFFFFFF))),
      knob_factory(knobFactory ? knobFactory
                               : rt::Ref<rt::Object>(rt::make<orvexfl::SolidDrawableFactory>(0xB2B2B2))) {}

double DefaultSliderUI::getHeight() { return kHeight; }
double DefaultSliderUI::getKnobWidth() { return kKnobWidth; }

rt::Ref<platform::display::DisplayObject> DefaultSliderUI::createBar(double width) {
  return orvexfl::Drawable::createOf(drawableOf(bar_factory, width, kHeight), 0, 0);
}

rt::Ref<platform::display::DisplayObject> DefaultSliderUI::createKnob() {
  return orvexfl::Drawable::createOf(drawableOf(knob_factory, kKnobWidth, kHeight), 0, 0);
}

}  // namespace controls

RT_REGISTER(controls::DefaultSliderUI, "com.tamsinvoll.controls.DefaultSliderUI", rt::Object)
void controls::DefaultSliderUI::__reflect(rt::ClassBuilder<DefaultSliderUI>& b) {
  using U = DefaultSliderUI;
  // Both arguments may be left out; the null passed in their place selects the solid colours in
  // the constructor.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>>(rt::opt(rt::Ref<rt::Object>()), rt::opt(rt::Ref<rt::Object>()))
      .implements(SliderUI::__staticClass())
      .field("bar_factory", &U::bar_factory)
      .field("knob_factory", &U::knob_factory)
      .method("getHeight", &U::getHeight)
      .method("getKnobWidth", &U::getKnobWidth)
      .method("createBar", &U::createBar)
      .method("createKnob", &U::createKnob);
}
