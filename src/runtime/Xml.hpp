#pragma once
// The runtime's XML node: a document, an element, a text, a CDATA section or
// a comment of a parsed document, as a value that can be held, stored in maps
// and reached by name ("Xml": get, set, remove, exists, attributes, iterator,
// elements, elementsNamed, firstChild, firstElement, nodeName, nodeValue,
// nodeType, parent, toString and the static Xml.parse).
//
// Every node value shares ownership of its document, so a node stays valid
// as long as anything refers to it, whatever happened to the document's other
// values. One node has one value at a time: asking twice for the same node
// (the same child, the same parent) gives the same object while it lives, so
// nodes compare by identity as the rest of the game's objects do.
//
// Reading rules, the same for every data file:
// - Entities are not decoded: texts and attribute values arrive as written
//   ("&amp;" stays five characters); the language tables decode them where
//   needed (Lang.escape). Nothing checks that an entity is known.
// - Attribute values are kept exactly as written between their quotes, so
//   scripts in attributes may use "&&", "<" and ">" and keep their line
//   breaks (only "\r\n" becomes "\n", as everywhere in the text).
// - Attributes keep document order; a repeated attribute reads as its first.
// - A document may hold any number of top-level elements and texts; an empty
//   text is an empty document.
// - In data mode white space between elements is dropped, except as the only
//   content of an element: `<text id="a"> </text>` has a (blank) text and
//   `<text id="a">\n <![CDATA[x]]>\n</text>` starts with its CDATA section.
//   Comments, the XML declaration, processing instructions and DOCTYPE are
//   skipped. Verbatim mode keeps all white space text and comments as nodes.
// - A document that is not well-formed throws "Invalid XML: " + the reason +
//   " at line L, column C" (both counted from 1, columns in characters).
//
// Operations asked of the wrong kind of node throw the texts the game's data
// code expects: attribute and name access on anything but an element "Bad
// node type, expected Element but found <kind>"; child access on anything but
// an element or a document "Bad node type, expected Element or Document but
// found <kind>"; the value of an element or a document "Bad node type,
// unexpected <kind>".
//
// Values given to `set` are stored as XML text (like everything read), and
// toString writes everything back as it was read, so read-then-print keeps
// entities unchanged.

#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "runtime/ClassBuilder.hpp"

namespace rt {

class Xml : public Object {
  struct Key {
   private:
    Key() = default;
    friend class Xml;
  };

 public:
  RT_CLASS(Xml)

  // Node kinds; scripts compare `nodeType` with Xml.Element and the others.
  enum Type : int32_t {
    Element = 0,
    PCData = 1,
    CData = 2,
    Comment = 3,
    DocType = 4,
    ProcessingInstruction = 5,
    Document = 6,
  };
  // Which white space text and comments a document keeps (see above).
  enum class Mode { Data, Verbatim };

  struct Doc;  // the shared document and its node values
  Xml(Key, std::shared_ptr<Doc> doc, pugi::xml_node node);
  ~Xml() override;

  // --- reading --------------------------------------------------------------------------
  // The document of an XML text (UTF-8). A text that is not well-formed throws
  // errorPrefix + the reason and its position.
  static Ref<Xml> parse(const String& text, Mode mode = Mode::Data, const char* errorPrefix = "Invalid XML: ");
  // The first element of parse(text); a text without one throws errorPrefix + "no root element".
  static Ref<Xml> parseElement(const String& text, Mode mode = Mode::Data, const char* errorPrefix = "Invalid XML: ");

  // --- the node -------------------------------------------------------------------------
  Type nodeType() const;
  int32_t get_nodeType() const { return nodeType(); }
  bool isElement() const { return node_.type() == pugi::node_element; }
  // The element's name.
  String get_nodeName() const;
  // The text of a text, CDATA section or comment, as written.
  String get_nodeValue() const;
  // The node this one lies in: the document for top-level nodes, null for a document.
  Ref<Xml> get_parent() const;

  // --- attributes (elements only) ----------------------------------------------------
  // The attribute's value, or null when absent. Each element remembers what
  // it answered for the names asked (a definition's element is asked the
  // same few names for every object made from it); set and remove forget it.
  String get(const String& name) const;
  // Sets the value (appending a new attribute at the end); a null value removes it.
  void set(const String& name, const String& value);
  void remove(const String& name);
  bool exists(const String& name) const;
  // An iterator (hasNext/next) over the attribute names in document order,
  // taken when called.
  Ref<Object> attributes() const;

  // --- children (elements and documents) ----------------------------------------------
  // Iterators (hasNext/next) over all children, the element children, and the
  // element children of one name, in document order.
  Ref<Object> iterator() const;
  Ref<Object> elements() const;
  Ref<Object> elementsNamed(const String& name) const;
  // The first child node / child element, or null.
  Ref<Xml> firstChild() const;
  Ref<Xml> firstElement() const;

  // The node as XML text without indentation (a document: all its nodes).
  String toString() override;

  // --- C++ face -------------------------------------------------------------------------
  const pugi::xml_node& node() const { return node_; }
  // The value of another node of the same document (null for a null node).
  Ref<Xml> wrap(const pugi::xml_node& n) const;
  static Type typeOf(const pugi::xml_node& n);
  // "Element", "PCData", "CData", "Comment", "DocType", "ProcessingInstruction", "Document".
  static const char* typeName(Type t);
  // get_nodeValue's rule for a node of any document (for readers walking pugi nodes).
  static String valueOf(const pugi::xml_node& n);

 private:
  static Ref<Xml> wrapIn(const std::shared_ptr<Doc>& doc, const pugi::xml_node& n);
  void requireElement() const;
  void requireContainer() const;
  // Whether the element has the attribute; its value into `value` when given.
  bool readAttribute(const String& name, String* value) const;
  void forgetAttributes();

  std::shared_ptr<Doc> doc_;
  pugi::xml_node node_;
  // What get and exists answered, by name: an open-addressed table by the
  // names' hash, guarded by the document's answer flag (Doc::memoBusy).
  // Only this value changes the node's attributes (a node has one value at
  // a time), and it clears the table when it does.
  struct AttributeMemo {
    String name;
    String value;
    bool present;
  };
  mutable std::vector<AttributeMemo> attributeMemo_;
};

}  // namespace rt
