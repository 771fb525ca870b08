/*
 * Fills a glyph from the attributes of its XML element, scaling the pen metrics by the font's
 * internal scales as they are read. Reflection reaches the same constructor through makeCharacter,
 * which unwraps its arguments first.
 */
#include "orvex/text/Character.hpp"

#include "runtime/Xml.hpp"
#include "orvex/text/Font.hpp"

namespace orvex::text {

namespace {
int32_t intAttr(const pugi::xml_node& e, const char* name) {
  // An attribute that yields no integer counts as 0.
  return rt::parseInt(e.attribute(name).value()).value_or(0);
}
double floatAttr(const pugi::xml_node& e, const char* name) { return rt::parseFloat(e.attribute(name).value()); }
}  // namespace

Character::Character(const pugi::xml_node& e, const rt::Ref<Font>& f) : font(f) {
  // Leaves before the kerning map is made, which is why kerning() has to check for null.
  if (!e) return;
  // Without a font the metrics keep the element's values; with internalScaleX 0.5 an xoffset of 3
  // is stored as 1.5.
  double sx = f ? f->internalScaleX : 1;
  double sy = f ? f->internalScaleY : 1;
  id = intAttr(e, "id");
  x = intAttr(e, "x");
  y = intAttr(e, "y");
  width = intAttr(e, "width");
  height = intAttr(e, "height");
  xoffset = floatAttr(e, "xoffset") * sx;
  xadvance = floatAttr(e, "xadvance") * sx;
  yoffset = floatAttr(e, "yoffset") * sy;
  kernings = rt::make<rt::IntMap<double>>();
}

// Locking gives the caller a strong reference, so the font stays alive while it is in use.
rt::Ref<Font> Character::get_font() const { return font.lock(); }
void Character::set_font(const rt::Ref<Font>& f) { font = f; }

}  // namespace orvex::text

namespace {
rt::Ref<rt::Object> makeCharacter(rt::Args a) {
  auto e = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, 0));
  auto f = rt::fromDynamic<rt::Ref<orvex::text::Font>>(rt::arg(a, 1));
  // A null Xml argument becomes a null node, so the result is an empty glyph.
  return rt::make<orvex::text::Character>(e ? e->node() : pugi::xml_node(), f);
}
}  // namespace

RT_REGISTER(orvex::text::Character, "com.tamsinvoll.orvex.text.Character", rt::Object)
void orvex::text::Character::__reflect(rt::ClassBuilder<Character>& b) {
  b.ctorRaw(&makeCharacter)
      .field("id", &Character::id)
      .field("xoffset", &Character::xoffset)
      .field("yoffset", &Character::yoffset)
      .field("xadvance", &Character::xadvance)
      .field("x", &Character::x)
      .field("y", &Character::y)
      .field("width", &Character::width)
      .field("height", &Character::height)
      .property("font", &Character::get_font, &Character::set_font)
      .field("kernings", &Character::kernings)
      .field("userData", &Character::userData);
}
