#pragma once
// An XML element as a value that can be held, stored in maps and reached by
// name: the language tables keep their template elements in it, and the
// reflected entry points that read data (Lang.loadLanguage, Font, ...) take
// one. It shares ownership of the document the element lives in, so the
// element stays valid as long as any value refers to it.
//
// Documents are read with entity expansion off: texts arrive with their
// entities as written ("&amp;" stays five characters), and the clean-up that
// the language tables apply (Lang.escape) decodes "&amp;", "&lt;" and "&gt;".
// Character data and CDATA sections are both kept as text nodes. White space
// between elements is dropped, except as the only content of an element, so
// `<text id="a"> </text>` has a (blank) text and `<text id="a">\n <![CDATA[x]]>
// </text>` starts with its CDATA section. Data loaders read documents with
// kParseOptions.

#include <memory>

#include <pugixml.hpp>

#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

class XmlElement : public rt::Object {
 public:
  RT_CLASS(XmlElement)

  // The options every data document is read with.
  static constexpr unsigned kParseOptions = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single;

  XmlElement() = default;  // no element
  XmlElement(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node node) : doc_(std::move(doc)), node_(node) {}

  // The root element of an XML text (UTF-8). Text that is not well-formed,
  // or has no root element, throws "Invalid XML: " + the reason and the byte
  // offset.
  static rt::Ref<XmlElement> parse(const rt::String& text);
  // A copy of an element (with everything below it) in a document of its own.
  static rt::Ref<XmlElement> copyOf(const pugi::xml_node& node);

  const pugi::xml_node& node() const { return node_; }

  // The element's name ("" for no element).
  rt::String get_nodeName() const;
  // An attribute's value, or null when absent.
  rt::String get(const rt::String& name) const;
  bool exists(const rt::String& name) const;
  // The element written out as XML.
  rt::String toString() override;

 private:
  std::shared_ptr<pugi::xml_document> doc_;
  pugi::xml_node node_;
};

}  // namespace orvex::common
