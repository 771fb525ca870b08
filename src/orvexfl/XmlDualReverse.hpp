#pragma once
// An XmlDual whose child walks list the base (`second`) before the extending
// element (`first`), so the extending element's children are appended to
// the base's. Attributes read as in XmlDual.

#include "orvexfl/XmlDual.hpp"

namespace orvexfl {

class XmlDualReverse : public XmlDual {
 public:
  XmlDualReverse() = default;  // blank instances
  XmlDualReverse(rt::Ref<IXml> first, rt::Ref<IXml> second) : XmlDual(std::move(first), std::move(second)) {}

  rt::Ref<IXml> firstElement() override;
  rt::Dynamic elementsNamed(const rt::String& n) override;
  rt::Dynamic elementPathsNamed(const rt::String& n) override;
  rt::Dynamic elements() override;

  RT_CLASS(XmlDualReverse)
};

}  // namespace orvexfl
