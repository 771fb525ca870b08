#pragma once
// A view of one platform XML element together with the folder of the data
// file it was loaded from (`path`, a folder ending with "/" or the empty
// text, as the creator passes it; the view never looks inside it). Child
// views carry the same path. Writes go to the element itself.

#include "orvexfl/IXml.hpp"

namespace orvexfl {

class XmlPath : public IXml {
 public:
  XmlPath() = default;  // blank instances
  XmlPath(rt::Ref<rt::Xml> xml, rt::String path) : xml(std::move(xml)), path(std::move(path)) {}
  XmlPath(const rt::Xml& xml, const rt::String& path);

  rt::Ref<rt::Xml> xml;
  rt::String path;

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

  RT_CLASS(XmlPath)
};

}  // namespace orvexfl
