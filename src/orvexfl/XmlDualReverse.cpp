/*
 * Swaps the layer order of the child walks and leaves attributes, writes and the node name to
 * XmlDual, where `first` still leads. With base children a, b and extending child c, elements()
 * gives a, b, c.
 */
#include "orvexfl/XmlDualReverse.hpp"

#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

// Must favour the same layer as elements(), so that both agree on which child comes first.
rt::Ref<IXml> XmlDualReverse::firstElement() {
  rt::Ref<IXml> e = view(second).firstElement();
  return e ? e : view(first).firstElement();
}

rt::Dynamic XmlDualReverse::elementsNamed(const rt::String& n) {
  return chain(view(second).elementsNamed(n), view(first).elementsNamed(n));
}

rt::Dynamic XmlDualReverse::elementPathsNamed(const rt::String& n) {
  return chain(view(second).elementPathsNamed(n), view(first).elementPathsNamed(n));
}

rt::Dynamic XmlDualReverse::elements() { return chain(view(second).elements(), view(first).elements()); }

RT_REGISTER(XmlDualReverse, "com.tamsinvoll.orvexfl.XmlDualReverse", XmlDual)
void XmlDualReverse::__reflect(rt::ClassBuilder<XmlDualReverse>& b) { b.ctor<rt::Ref<IXml>, rt::Ref<IXml>>(); }

}  // namespace orvexfl
