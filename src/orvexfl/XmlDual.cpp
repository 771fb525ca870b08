/*
 * Joins two IXml layers into one view: attribute reads go through owner(), which picks a single
 * layer, while child walks chain both. The node name and the text form come from `first` alone.
 * The chained walks need both layers present, whereas firstElement and attribute lookups touch
 * `second` only when `first` has no answer.
 */
#include "orvexfl/XmlDual.hpp"

#include "orvex/common/DoubleIterator.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

IXml& XmlDual::view(const rt::Ref<IXml>& v) {
  if (!v) rt::throwNullReference();
  return *v;
}

IXml& XmlDual::owner(const rt::String& a) {
  IXml& f = view(first);
  return f.exists(a) ? f : view(second);
}

rt::Dynamic XmlDual::chain(const rt::Dynamic& a, const rt::Dynamic& b) {
  return rt::Dynamic(rt::make<orvex::common::DoubleIterator>(a, b));
}

// The empty text is tested first so that an extending element can hide a base attribute: with a=""
// in `first` and a="x" in `second`, this returns false. A null from `first` means not set there,
// and the base is asked.
bool XmlDual::exists(const rt::String& a) {
  IXml& f = view(first);
  const rt::String v = f.get(a);
  if (!v.isNull() && v.empty()) return false;
  return f.exists(a) || view(second).exists(a);
}

rt::String XmlDual::get(const rt::String& a) { return owner(a).get(a); }

void XmlDual::set(const rt::String& a, const rt::String& v) { view(first).set(a, v); }

rt::String XmlDual::getPathForAttr(const rt::String& a) { return owner(a).getPathForAttr(a); }

rt::Ref<IXml> XmlDual::firstElement() {
  rt::Ref<IXml> e = view(first).firstElement();
  return e ? e : view(second).firstElement();
}

rt::Dynamic XmlDual::elementsNamed(const rt::String& n) {
  return chain(view(first).elementsNamed(n), view(second).elementsNamed(n));
}

rt::Dynamic XmlDual::elementPathsNamed(const rt::String& n) {
  return chain(view(first).elementPathsNamed(n), view(second).elementPathsNamed(n));
}

rt::Dynamic XmlDual::elements() { return chain(view(first).elements(), view(second).elements()); }

rt::String XmlDual::nodeName() { return view(first).nodeName(); }

rt::String XmlDual::toString() { return view(first).toString(); }

rt::Dynamic XmlDual::tristate(const rt::String& a) { return tristateOf(owner(a).get(a)); }

RT_REGISTER(XmlDual, "com.tamsinvoll.orvexfl.XmlDual", IXml)
void XmlDual::__reflect(rt::ClassBuilder<XmlDual>& b) {
  b.ctor<rt::Ref<IXml>, rt::Ref<IXml>>().field("first", &XmlDual::first).field("second", &XmlDual::second);
}

}  // namespace orvexfl
