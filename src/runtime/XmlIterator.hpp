#pragma once
// Walks the children of an XML node (all of them, the elements, or the
// elements of one name) for scripts and data readers: hasNext/next, next
// giving null past the end. It holds the parent node, so the document stays
// alive while the walk lasts.

#include "runtime/Xml.hpp"

namespace rt {

class XmlIterator : public Object {
 public:
  RT_CLASS(XmlIterator)

  enum class Filter { All, Elements, Named };
  XmlIterator(Ref<Xml> parent, Filter filter, String name = String());

  bool hasNext() const { return static_cast<bool>(next_); }
  Ref<Xml> next();

 private:
  bool matches(const pugi::xml_node& n) const;
  void skip();

  Ref<Xml> parent_;
  Filter filter_;
  String name_;
  pugi::xml_node next_;
};

}  // namespace rt
