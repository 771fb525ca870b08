#pragma once
// An element handed out as a plain value, as data walks give them: a plain
// `rt::Xml` element or an `orvexfl::IXml` view (a merged or path-carrying
// element). Both are asked directly; any other value (a script's record
// standing in for an element) is asked by name. A null element has nothing.

#include "runtime/Dynamic.hpp"
#include "runtime/String.hpp"

namespace mining {

class ElementValue {
 public:
  // The attribute's text, null when absent.
  static rt::String attr(const rt::Dynamic& element, const rt::String& name);
  // Whether the element has the attribute.
  static bool exists(const rt::Dynamic& element, const rt::String& name);
  // An iterator (hasNext/next) over the child elements of that name.
  static rt::Dynamic elementsNamed(const rt::Dynamic& element, const rt::String& name);
  // An iterator over all child elements.
  static rt::Dynamic elements(const rt::Dynamic& element);
  // The element's name.
  static rt::String nodeName(const rt::Dynamic& element);
};

}  // namespace mining
