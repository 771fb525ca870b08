/*
 * Presents one XML element and its folder path as an IXml, handing the same path on to the
 * children it wraps. Except for toString and getPathForAttr, the methods go through element(),
 * which throws when there is no element.
 */
#include "orvexfl/XmlPath.hpp"

#include "orvexfl/ENode.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"
#include "runtime/XmlIterator.hpp"

namespace orvexfl {

namespace {

const rt::Xml& element(const rt::Ref<rt::Xml>& x) {
  if (!x) rt::throwNullReference();
  return *x;
}

}  // namespace

// The cast lets the view hold a counted reference to the caller's own element, so a later set()
// changes that element, not a copy.
XmlPath::XmlPath(const rt::Xml& xml, const rt::String& path)
    : xml(const_cast<rt::Xml*>(&xml)), path(path) {}

bool XmlPath::exists(const rt::String& a) { return element(xml).exists(a); }

rt::String XmlPath::get(const rt::String& a) { return element(xml).get(a); }

void XmlPath::set(const rt::String& a, const rt::String& v) {
  // Called only for its null check; the write needs the non-const reference.
  element(xml);
  xml->set(a, v);
}

rt::String XmlPath::getPathForAttr(const rt::String&) { return path; }

rt::Ref<IXml> XmlPath::firstElement() {
  rt::Ref<rt::Xml> child = element(xml).firstElement();
  if (!child) return nullptr;
  return rt::make<XmlPath>(child, path);
}

// Gives the bare elements without the path; a caller that needs the path uses elementPathsNamed.
rt::Dynamic XmlPath::elementsNamed(const rt::String& n) { return rt::Dynamic(element(xml).elementsNamed(n)); }

rt::Dynamic XmlPath::elementPathsNamed(const rt::String& n) {
  return rt::Dynamic(rt::make<ENode>(rt::Dynamic(element(xml).elementsNamed(n)), path));
}

rt::Dynamic XmlPath::elements() {
  return rt::Dynamic(rt::make<ENode>(rt::Dynamic(element(xml).elements()), path));
}

rt::String XmlPath::nodeName() { return element(xml).get_nodeName(); }

rt::String XmlPath::toString() { return xml ? xml->toString() : rt::String("null"); }

rt::Dynamic XmlPath::tristate(const rt::String& a) { return tristateOf(element(xml).get(a)); }

RT_REGISTER(XmlPath, "com.tamsinvoll.orvexfl.XmlPath", IXml)
void XmlPath::__reflect(rt::ClassBuilder<XmlPath>& b) {
  b.ctor<rt::Ref<rt::Xml>, rt::String>().field("xml", &XmlPath::xml).field("path", &XmlPath::path);
}

}  // namespace orvexfl
