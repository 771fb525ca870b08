#pragma once
// The view of a definition that has no XML element: no attributes, no
// children, name "", text "<empty />"; writes change nothing.

#include "orvexfl/IXml.hpp"

namespace orvexfl {

class EmptyXml : public IXml {
 public:
  EmptyXml() = default;

  bool exists(const rt::String& a) override;
  rt::String get(const rt::String& a) override;
  void set(const rt::String& a, const rt::String& v) override;
  rt::String getPathForAttr(const rt::String& a) override;
  rt::Ref<IXml> firstElement() override;
  rt::Dynamic elementsNamed(const rt::String& n) override;
  rt::Dynamic elementPathsNamed(const rt::String& n) override;
  rt::Dynamic elements() override;
  rt::String nodeName() override;
  rt::String toString() override;
  rt::Dynamic tristate(const rt::String& a) override;

  RT_CLASS(EmptyXml)
};

}  // namespace orvexfl
