/*
 * Fills a section's id tables from its XML element. The loader walks the children once per kind,
 * and a shared helper creates the table when needed, traces a repeated id and stores the entry.
 * Since texts are read before messages and templates, a text that throws leaves the later kinds of
 * that call unread.
 */
#include "orvex/common/Section.hpp"

#include <cstring>
#include <utility>

#include "orvex/common/Lang.hpp"
#include "runtime/Trace.hpp"

namespace orvex::common {

namespace {

// The type check comes first, so comments and character data between the elements are passed over.
bool named(const pugi::xml_node& n, const char* name) {
  return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

template <class T>
void store(rt::Ref<rt::StringMap<T>>& table, const char* kind, const rt::String& section, const rt::String& id,
           T value) {
  // Created on first use, so a null table means that no entry of this kind was stored.
  if (!table) table = rt::make<rt::StringMap<T>>();
  if (table->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite ") + kind + ": " + section + "." + id));
  table->set(id, std::move(value));
}

}  // namespace

Section::Section(rt::String id) : id(std::move(id)) {}

// The where argument serves the error message alone, as section id, dot, entry id.
rt::String Section::content(const pugi::xml_node& element, const rt::String& where) {
  pugi::xml_node first = element.first_child();
  if (!first) rt::throwString("Missing text content: " + where);
  return rt::Xml::valueOf(first);
}

void Section::load(const rt::Xml& xml, const rt::Ref<Lang>& language) {
  for (pugi::xml_node e = xml.node().first_child(); e; e = e.next_sibling()) {
    if (!named(e, "text")) continue;
    pugi::xml_attribute idAttr = e.attribute("id");
    if (!idAttr) continue;
    rt::String entry(idAttr.value());
    rt::String value;
    // An "equals" attribute takes precedence over the element's own content, which is then not
    // read. The lookup sees entries stored so far: if b equals a but stands before a, b is stored
    // as null unless an earlier load supplied a.
    if (pugi::xml_attribute eq = e.attribute("equals")) {
      if (text) value = text->get(rt::String(eq.value()));
    } else {
      value = Lang::applyParse(content(e, id + "." + entry));
    }
    store(text, "Text", id, entry, value);
  }
  for (pugi::xml_node e = xml.node().first_child(); e; e = e.next_sibling()) {
    if (!named(e, "message")) continue;
    pugi::xml_attribute idAttr = e.attribute("id");
    if (!idAttr) continue;
    rt::String entry(idAttr.value());
    rt::Ref<Message> m = Message::load(e, language);
    store(messages, "Message", id, entry, m);
  }
  for (pugi::xml_node e = xml.node().first_child(); e; e = e.next_sibling()) {
    if (!named(e, "template")) continue;
    pugi::xml_attribute idAttr = e.attribute("id");
    if (!idAttr) continue;
    store(templates, "Template", id, rt::String(idAttr.value()), xml.wrap(e));
  }
}

}  // namespace orvex::common

namespace {
// Adapts the script call to load, which takes the element by reference: a null first argument
// throws here, before it is dereferenced.
rt::Dynamic loadByName(orvex::common::Section& s, rt::Args a) {
  auto e = rt::fromDynamic<rt::Ref<rt::Xml>>(rt::arg(a, 0));
  if (!e) rt::throwNullReference();
  s.load(*e, rt::fromDynamic<rt::Ref<orvex::common::Lang>>(rt::arg(a, 1)));
  return rt::Dynamic();
}
}  // namespace

RT_REGISTER(orvex::common::Section, "com.tamsinvoll.orvex.common.Section", rt::Object)
void orvex::common::Section::__reflect(rt::ClassBuilder<Section>& b) {
  b.ctor<rt::String>()
      .field("id", &Section::id)
      .field("text", &Section::text)
      .field("messages", &Section::messages)
      .field("templates", &Section::templates)
      .rawMethod("load", &loadByName, 2);
}
