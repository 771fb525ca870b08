#pragma once
// A read-and-write view of one XML element, through which definitions and
// event scripts read their elements. Views remember the folder of the data
// file an element came from (XmlPath), layer an extending element over its
// base (XmlDual, XmlDualReverse), stand in for a missing element (EmptyXml),
// and walk child elements as views (ENode).
//
// Every operation is reachable by name ("com.tamsinvoll.orvexfl.IXml"),
// `tristate` too (by name only: C++ callers use it directly, scripts reach it
// through field access like the rest).

#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl {

class IXml : public rt::Object {
 public:
  // Whether the attribute is present.
  virtual bool exists(const rt::String& a) = 0;
  // The attribute's text, null when absent.
  virtual rt::String get(const rt::String& a) = 0;
  virtual void set(const rt::String& a, const rt::String& v) = 0;
  // The folder an attribute's file reference resolves against, or null.
  virtual rt::String getPathForAttr(const rt::String& a) = 0;
  // A view of the first child element, or null.
  virtual rt::Ref<IXml> firstElement() = 0;
  // An iterator (hasNext/next) of plain rt::Xml child elements of one name.
  virtual rt::Dynamic elementsNamed(const rt::String& n) = 0;
  // Iterators of IXml views: the child elements of one name, all of them.
  virtual rt::Dynamic elementPathsNamed(const rt::String& n) = 0;
  virtual rt::Dynamic elements() = 0;
  virtual rt::String nodeName() = 0;
  rt::String toString() override = 0;
  // True, false or null (absent): true only for the exact text "true".
  virtual rt::Dynamic tristate(const rt::String& a) = 0;

  // The tristate rule for one attribute text.
  static rt::Dynamic tristateOf(const rt::String& text);

  RT_CLASS(IXml)
};

}  // namespace orvexfl
