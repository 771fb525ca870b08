/*
 * Parses a light element of varying kind into plain fields, with defaults for what is absent. The
 * reads go through attrOf and existsOf, which choose the access path by the element's runtime
 * class, so the constructor needn't know which loader made it. The element is kept as well, so
 * that attr and hasAttr can answer for attributes without a field.
 */
#include "mining/world/LightInfo.hpp"

#include "mining/ElementValue.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Xml.hpp"

namespace mining::world {

namespace {

// Missing and unreadable text both give 0, so a bad offset leaves the light centred.
int32_t intOr0(const rt::String& text) { return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0); }

}  // namespace

rt::String LightInfo::attrOf(const rt::Ref<rt::Object>& e, const rt::String& name) {
  if (!e) return rt::String();
  // An XML node that is no element, such as text, has no attributes and reads as null.
  if (auto x = rt::as<rt::Xml>(e)) return x->isElement() ? x->get(name) : rt::String();
  if (auto v = rt::as<orvexfl::IXml>(e)) return v->get(name);
  // Any other element (a script's record) answers by name.
  return ElementValue::attr(rt::Dynamic(e), name);
}

bool LightInfo::existsOf(const rt::Ref<rt::Object>& e, const rt::String& name) {
  if (!e) return false;
  if (auto x = rt::as<rt::Xml>(e)) return x->isElement() && x->exists(name);
  if (auto v = rt::as<orvexfl::IXml>(e)) return v->exists(name);
  return ElementValue::exists(rt::Dynamic(e), name);
}

LightInfo::LightInfo(const rt::Ref<rt::Object>& e) {
  cached = nullptr;
  tile = attrOf(e, "tile");
  // The attribute holds hexadecimal digits without a prefix.
  if (existsOf(e, "color")) {
    const rt::String text = attrOf(e, "color");
    // "ff8000" is parsed as "0xff8000", giving 16744448. Unreadable digits give 0, which is black,
    // whereas an absent attribute gives white.
    color = rt::parseInt("0x" + (text.isNull() ? std::string() : text.std())).value_or(0);
  } else {
    color = 0xFFFFFF;
  }
  flicker = attrOf(e, "flicker") == std::string_view("true");
  offsetX = existsOf(e, "offsetX") ? intOr0(attrOf(e, "offsetX")) : 0;
  offsetY = existsOf(e, "offsetY") ? intOr0(attrOf(e, "offsetY")) : 0;
  xml = e;
  if (existsOf(e, "fps")) {
    const rt::String text = attrOf(e, "fps");
    fps = rt::parseFloat(text.isNull() ? std::string_view() : text.view());
  } else {
    fps = 10;
  }
  animation = attrOf(e, "animation");
  // Comes after the animation attribute is read, because linkAnim="true" overrides it.
  if (attrOf(e, "linkAnim") == std::string_view("true")) animation = rt::String("single");
}

rt::Ref<tiles::Tile> LightInfo::makeTile() {
  // A light that names no tile skips the lookup, so nothing is logged for it.
  if (tile.isNull()) return nullptr;
  return tiles::Tile::get(tile);
}

rt::String LightInfo::attr(const rt::String& name) const { return attrOf(xml, name); }

bool LightInfo::hasAttr(const rt::String& name) const { return existsOf(xml, name); }

}  // namespace mining::world

RT_REGISTER(mining::world::LightInfo, "com.tamsinvoll.mining.world.LightInfo", rt::Object)
void mining::world::LightInfo::__reflect(rt::ClassBuilder<mining::world::LightInfo>& b) {
  using L = mining::world::LightInfo;
  b.ctor<rt::Ref<rt::Object>>()
      .field("tile", &L::tile)
      .field("color", &L::color)
      .field("flicker", &L::flicker)
      .field("fps", &L::fps)
      .field("offsetX", &L::offsetX)
      .field("offsetY", &L::offsetY)
      .field("xml", &L::xml)
      .field("animation", &L::animation)
      .field("cached", &L::cached)
      .method("makeTile", &L::makeTile);
}
