/*
 * Defines the rounding switch shared by all placed glyphs and registers their constructor and
 * fields by name.
 */
#include "orvex/text/CharacterPos.hpp"

namespace orvex::text {
// While set, halves go up: round turns 2.5 into 3 and -2.5 into -2.
bool CharacterPos::ROUND = true;
}

RT_REGISTER(orvex::text::CharacterPos, "com.tamsinvoll.orvex.text.CharacterPos", rt::Object)
void orvex::text::CharacterPos::__reflect(rt::ClassBuilder<CharacterPos>& b) {
  b.ctor<rt::Ref<Character>, double, double, double, int32_t, int32_t>()
      .field("character", &CharacterPos::character)
      .field("x", &CharacterPos::x)
      .field("y", &CharacterPos::y)
      .field("scale", &CharacterPos::scale)
      .field("id", &CharacterPos::id)
      .field("line", &CharacterPos::line)
      .staticField("ROUND", &CharacterPos::ROUND);
}
