/*
 * Draws a group of placed characters into the sprite's own graphics and tints the whole sprite
 * through its colour transform, not glyph by glyph. The constructor sets the tint once, then draws
 * through the same update that later changes use.
 */
#include "orvexfl/InnerText.hpp"

#include "orvexfl/TextSprite.hpp"
#include "platform/geom/ColorTransform.hpp"

namespace orvexfl {

InnerText::InnerText(const rt::Ref<Group>& chars, int32_t color) {
  rt::Ref<platform::geom::ColorTransform> t = getColorTransform();
  // 0xFF8000 gives multipliers of 1.0 for red, 128 / 255 (about 0.502) for green and 0 for blue.
  t->redMultiplier = ((color >> 16) & 255) / 255.0;
  t->greenMultiplier = ((color >> 8) & 255) / 255.0;
  t->blueMultiplier = (color & 255) / 255.0;
  setColorTransform(*t);
  bounds = rt::make<orvex::display::Rectangle2D>(0, 0, 0, 0);
  update(chars);
}

void InnerText::update(const rt::Ref<Group>& chars) {
  rt::Ref<platform::display::Graphics> g = get_graphics();
  g->clear();
  // The EmptyTag constructor leaves bounds null, so the first update has to make them.
  if (!bounds) bounds = rt::make<orvex::display::Rectangle2D>(0, 0, 0, 0);
  TextSprite::drawCharacters(chars, chars ? chars->length() : 0, g, 0, 0, nullptr, bounds);
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::InnerText, "com.tamsinvoll.orvexfl.InnerText", platform::display::Sprite)
void orvexfl::InnerText::__reflect(rt::ClassBuilder<InnerText>& b) {
  using T = InnerText;
  b.ctor<rt::Ref<Group>, int32_t>().field("bounds", &T::bounds).method("update", &T::update);
}
