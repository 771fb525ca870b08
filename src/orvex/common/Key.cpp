#include "orvex/common/Key.hpp"

#include "orvex/common/Lang.hpp"

#include "orvex/common/XmlElement.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"

namespace orvex::common {

namespace {

// The node kinds by the names the XML reader reports them under.
const char* kindName(pugi::xml_node_type t) {
  switch (t) {
    case pugi::node_document: return "Document";
    case pugi::node_element: return "Element";
    case pugi::node_pcdata: return "PCData";
    case pugi::node_cdata: return "CData";
    case pugi::node_comment: return "Comment";
    case pugi::node_pi: return "ProcessingInstruction";
    case pugi::node_declaration: return "ProcessingInstruction";
    case pugi::node_doctype: return "DocType";
    case pugi::node_null: break;
  }
  return "Null";
}

// The value of a node as the XML reader hands it out; elements and documents
// have none.
rt::String nodeValue(const pugi::xml_node& n) {
  pugi::xml_node_type t = n.type();
  if (t == pugi::node_element || t == pugi::node_document || t == pugi::node_null)
    rt::throwString(rt::String("Bad node type, unexpected ") + kindName(t));
  return rt::String(n.value());
}

}  // namespace

rt::Ref<Key> Key::load(const pugi::xml_node& element) {
  int32_t type = 0;
  if (pugi::xml_attribute a = element.attribute("type")) {
    std::string_view v = a.value();
    type = v == "medium" ? 1 : v == "large" ? 2 : 0;
  }
  rt::String text("");
  if (pugi::xml_node first = element.first_child()) text = Lang::escape(nodeValue(first));
  rt::String icon;
  if (pugi::xml_attribute a = element.attribute("icon")) icon = rt::String(a.value());
  return rt::make<Key>(type, text, icon);
}

RT_REGISTER(Key, "com.tamsinvoll.orvex.common.Key", rt::Object)
void Key::__reflect(rt::ClassBuilder<Key>& b) {
  b.ctor<int32_t, rt::String, rt::String>()
      .field("type", &Key::type)
      .field("text", &Key::text)
      .field("icon", &Key::icon)
      .rawStatic(
          "load",
          [](rt::Args a) -> rt::Dynamic {
            auto element = rt::arg(a, 0).as<XmlElement>();
            if (!element) rt::throwNullReference();
            return rt::Dynamic(Key::load(element->node()));
          },
          1);
}

}  // namespace orvex::common
