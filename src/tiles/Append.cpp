/*
 * Copies the attributes of one XML element into plain fields at construction, so later reads don't
 * go back to the XML, and exposes those fields to reflection by name.
 */
#include "tiles/Append.hpp"

#include "orvexfl/XmlAttr.hpp"

namespace tiles {

Append::Append(const rt::Ref<rt::Xml>& element) {
  if (!element) rt::throwString("Null Object Reference");
  const rt::Xml& e = *element;
  using orvexfl::XmlAttr;
  tile = e.get(rt::String("tile"));
  animation = e.get(rt::String("animation"));
  offsetX = XmlAttr::numberOf(e, "offsetX", 0);
  offsetY = XmlAttr::numberOf(e, "offsetY", 0);
  // Only the text "true" sets the flag; a missing attribute or a value such as "1" leaves it
  // false, and `flip` below follows the same rule.
  behind = e.get(rt::String("behind")) == rt::String("true");
  x = XmlAttr::numberOf(e, "x", 0);
  y = XmlAttr::numberOf(e, "y", 0);
  flip = e.get(rt::String("flip")) == rt::String("true");
  color = e.get(rt::String("color"));
  // Falls back to 1, the field's own initial value, where the other numbers fall back to 0.
  colorScale = XmlAttr::numberOf(e, "colorScale", 1);
}

}  // namespace tiles

RT_REGISTER(tiles::Append, "com.tamsinvoll.tiles.Append", rt::Object)
void tiles::Append::__reflect(rt::ClassBuilder<Append>& b) {
  using A = Append;
  b.ctor<rt::Ref<rt::Xml>>()
      .field("tile", &A::tile)
      .field("animation", &A::animation)
      .field("offsetX", &A::offsetX)
      .field("offsetY", &A::offsetY)
      .field("behind", &A::behind)
      .field("x", &A::x)
      .field("y", &A::y)
      .field("flip", &A::flip)
      .field("color", &A::color)
      .field("colorScale", &A::colorScale);
}
