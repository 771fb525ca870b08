/*
 * Turns XML text or an existing pugixml node into an element object that can outlive its source.
 * parse and copyOf each build a fresh document and hand it over with the node, and the name,
 * attribute and text reads then go straight to that node with nothing cached.
 */
#include "orvex/common/XmlElement.hpp"

#include <sstream>
#include <string_view>

#include "runtime/Throw.hpp"

namespace orvex::common {

rt::Ref<XmlElement> XmlElement::parse(const rt::String& text) {
  auto doc = std::make_shared<pugi::xml_document>();
  std::string_view v = text.view();
  // load_buffer parses a private copy of the bytes, so the document does not depend on text once
  // this returns.
  pugi::xml_parse_result r = doc->load_buffer(v.data(), v.size(), kParseOptions, pugi::encoding_utf8);
  if (!r)
    rt::throwString(rt::String("Invalid XML: ") + r.description() + " at byte " +
                    rt::String::fromInt(static_cast<int32_t>(r.offset)));
  pugi::xml_node root = doc->document_element();
  if (!root) rt::throwString("Invalid XML: no root element");
  // Moving the shared pointer leaves the document itself where it is, so root still points into
  // it.
  return rt::make<XmlElement>(std::move(doc), root);
}

rt::Ref<XmlElement> XmlElement::copyOf(const pugi::xml_node& node) {
  auto doc = std::make_shared<pugi::xml_document>();
  pugi::xml_node copy = doc->append_copy(node);
  return rt::make<XmlElement>(std::move(doc), copy);
}

rt::String XmlElement::get_nodeName() const { return rt::String(node_.name()); }

rt::String XmlElement::get(const rt::String& name) const {
  pugi::xml_attribute a = node_.attribute(name.c_str());
  // The handle tests false only when the attribute is absent; one written as a="" gives an empty
  // text, not null.
  return a ? rt::String(a.value()) : rt::String();
}

bool XmlElement::exists(const rt::String& name) const { return static_cast<bool>(node_.attribute(name.c_str())); }

rt::String XmlElement::toString() {
  std::ostringstream out;
  // Entities were kept as written when reading, so they are written back unchanged.
  node_.print(out, "", pugi::format_raw | pugi::format_no_escapes);
  return rt::String(out.str());
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::XmlElement, "com.tamsinvoll.orvex.common.XmlElement", rt::Object)
void orvex::common::XmlElement::__reflect(rt::ClassBuilder<XmlElement>& b) {
  // No constructor is registered here; scripts start from parse.
  b.property("nodeName", &XmlElement::get_nodeName, nullptr)
      .method("get", &XmlElement::get)
      .method("exists", &XmlElement::exists)
      .staticMethod("parse", &XmlElement::parse);
}
