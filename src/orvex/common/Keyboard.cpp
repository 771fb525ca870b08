/*
 * Builds on-screen keyboard layouts from XML. The parse functions turn text into an element tree
 * and hand its root to the constructor, which fills the map; the result depends on the tree only
 * while it is being built.
 */
#include "orvex/common/Keyboard.hpp"

#include <cstring>
#include <string>

#include "runtime/Xml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace orvex::common {

// Delegating to the empty constructor creates `keys` before the loop stores into it. An exception
// from Key::load leaves no half-filled layout behind: parse passes it on, and parseOrEmpty returns
// an empty layout.
Keyboard::Keyboard(const pugi::xml_node& root) : Keyboard() {
  for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element || std::strcmp(e.name(), "key") != 0) continue;
    pugi::xml_attribute name = e.attribute("name");
    if (!name) continue;
    keys->set(rt::String(name.value()), Key::load(e));
  }
}

rt::Ref<Keyboard> Keyboard::parse(const rt::String& xml) {
  rt::Ref<rt::Xml> root = rt::Xml::parseElement(xml, rt::Xml::Mode::Verbatim, "Invalid keyboard layout: ");
  return rt::make<Keyboard>(root->node());
}

rt::Ref<Keyboard> Keyboard::parseOrEmpty(const rt::String& xml, const rt::String& path) {
  if (xml.isNull()) {
    RT_TRACE(rt::Dynamic("Keyboard layout " + path + " not found, using an empty layout"));
    return rt::make<Keyboard>();
  }
  try {
    return parse(xml);
  } catch (...) {
    // The exception's value has to be fetched inside the handler, while it is still the current
    // one.
    rt::Dynamic why = rt::currentExceptionValue();
    RT_TRACE(rt::Dynamic("Keyboard layout " + path + " could not be read (" + why.toString() +
                         "), using an empty layout"));
    return rt::make<Keyboard>();
  }
}

RT_REGISTER(Keyboard, "com.tamsinvoll.orvex.common.Keyboard", rt::Object)
void Keyboard::__reflect(rt::ClassBuilder<Keyboard>& b) {
  // By name: new Keyboard(element) reads a layout element; without one the layout is empty.
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     if (auto root = rt::arg(a, 0).as<rt::Xml>()) return rt::make<Keyboard>(root->node());
     return rt::make<Keyboard>();
   }).field("keys", &Keyboard::keys);
}

}  // namespace orvex::common
