#pragma once
// One font and colour group of a formatted text: a sprite that draws its
// placed characters as tiles of their font's page in one tilesheet call,
// tinted by its colour (set once, as the colour transform's red, green and
// blue multipliers channel / 255; 0xFFFFFF too). All characters of one group
// must share one font. `bounds` is the union of the glyph images drawn by the
// last update, in the sprite's coordinates (the empty-union start value
// 100000, 100000, -200000, -200000 when nothing was drawn).

#include <cstdint>

#include "orvex/display/Rectangle2D.hpp"
#include "orvex/text/CharacterPos.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class InnerText : public platform::display::Sprite {
 public:
  RT_CLASS(InnerText)

  using Group = rt::Array<rt::Ref<orvex::text::CharacterPos>>;

  InnerText(const rt::Ref<Group>& chars, int32_t color);
  explicit InnerText(rt::EmptyTag) {}

  rt::Ref<orvex::display::Rectangle2D> bounds;

  // Clears the graphics and draws the characters anew (null: none).
  void update(const rt::Ref<Group>& chars);
};

}  // namespace orvexfl
