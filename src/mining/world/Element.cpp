#include "mining/world/Element.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

rt::Ref<rt::StringMap<rt::Ref<Element>>> Element::elements;

rt::Ref<Element> Element::fromXML(const rt::Ref<orvexfl::IXml>& xml) {
  auto e = rt::make<Element>();
  e->xml = xml;
  e->id = xml->get("id");
  return e;
}

rt::Ref<Element> Element::get(const rt::String& id) {
  rt::Ref<Element> e = (elements && !id.isNull()) ? elements->get(id) : nullptr;
  if (!e) RT_TRACE(rt::Dynamic(rt::String("No Element found: " + id.std())));
  return e;
}

void Element::loadElement(const rt::Ref<Element>& e) {
  if (!elements) elements = rt::make<rt::StringMap<rt::Ref<Element>>>();
  rt::String id = e->id.isNull() ? rt::String("") : e->id;
  if (elements->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Element: " + id.std())));
  elements->set(id, e);
}

void Element::reset() { elements = nullptr; }

RT_REGISTER(Element, "com.tamsinvoll.mining.world.Element", rt::Object)
void Element::__reflect(rt::ClassBuilder<Element>& b) {
  b.ctor<>()
      .field("id", &Element::id)
      .field("xml", &Element::xml)
      .field("loot", &Element::loot)
      .staticField("elements", &Element::elements)
      .staticMethod("fromXML", &Element::fromXML)
      .staticMethod("get", &Element::get)
      .staticMethod("loadElement", &Element::loadElement)
      .staticMethod("reset", &Element::reset);
}

}  // namespace mining::world
