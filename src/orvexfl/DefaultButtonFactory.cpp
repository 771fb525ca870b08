/*
 * Turns a requested button size into drawables by handing it to one of two drawable factories; a
 * negative height is first replaced by one worked out from the current default font.
 */
#include "orvexfl/DefaultButtonFactory.hpp"

#include <cmath>

#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"

namespace orvexfl {

double DefaultButtonFactory::defaultHeight() {
  double lineHeight = 0;
  if (orvex::text::FontManager::defaultFont) {
    // A default font that holds something other than a Font counts like none: lineHeight stays 0
    // and the result is 4. A line height of 12.5 gives floor(13.0) + 4 = 17.
    if (auto font = orvex::text::FontManager::defaultFont->get().as<orvex::text::Font>()) lineHeight = font->lineHeight;
  }
  return std::floor(lineHeight + 0.5) + 4;
}

rt::Ref<rt::Object> DefaultButtonFactory::createBG(double w, double h) {
  // Zero is kept as a real height.
  if (h < 0) h = defaultHeight();
  return bg->create(w, h);
}

rt::Ref<rt::Object> DefaultButtonFactory::createHover(double w, double h) {
  if (h < 0) h = defaultHeight();
  return hover->create(w, h);
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::DefaultButtonFactory, "com.tamsinvoll.orvexfl.DefaultButtonFactory", rt::Object)
void orvexfl::DefaultButtonFactory::__reflect(rt::ClassBuilder<DefaultButtonFactory>& b) {
  using F = DefaultButtonFactory;
  b.ctor<rt::Ref<AbstractDrawableFactory>, rt::Ref<AbstractDrawableFactory>>()
      .implements(ButtonFactory::__staticClass())
      .field("bg", &F::bg)
      .field("hover", &F::hover)
      .method("defaultHeight", &F::defaultHeight)
      .method("createBG", &F::createBG)
      .method("createHover", &F::createHover);
}
