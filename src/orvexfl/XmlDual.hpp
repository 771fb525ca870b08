#pragma once
// An extending element layered over its base: `first` (the extending view)
// wins for every attribute it defines, an attribute it sets to the empty
// text reads as absent through `exists` (but as "" through `get`), and the
// child elements of both are seen, first's before second's. The owner of an
// attribute is decided by first.exists alone; get, getPathForAttr and
// tristate answer from the owner. Writes reach `first` only. Layers nest.

#include "orvexfl/IXml.hpp"

namespace orvexfl {

class XmlDual : public IXml {
 public:
  XmlDual() = default;  // blank instances
  XmlDual(rt::Ref<IXml> first, rt::Ref<IXml> second) : first(std::move(first)), second(std::move(second)) {}

  rt::Ref<IXml> first;
  rt::Ref<IXml> second;

  bool exists(const rt::String& a) override;
  rt::String get(const rt::String& a) override;
  void set(const rt::String& a, const rt::String& v) override;
  rt::String getPathForAttr(const rt::String& a) override;
  // The four child walks; XmlDualReverse lists the base first.
  rt::Ref<IXml> firstElement() override;
  rt::Dynamic elementsNamed(const rt::String& n) override;
  rt::Dynamic elementPathsNamed(const rt::String& n) override;
  rt::Dynamic elements() override;
  rt::String nodeName() override;
  rt::String toString() override;
  rt::Dynamic tristate(const rt::String& a) override;

  RT_CLASS(XmlDual)

 protected:
  // The layer that owns attribute a (first when first.exists(a)).
  IXml& owner(const rt::String& a);
  static rt::Dynamic chain(const rt::Dynamic& a, const rt::Dynamic& b);
  // A layer of the view; a missing one throws "Null Object Reference".
  static IXml& view(const rt::Ref<IXml>& v);
};

}  // namespace orvexfl
