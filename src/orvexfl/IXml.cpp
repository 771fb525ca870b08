/*
 * Holds the shared rule for three-state attributes and registers the element operations, so that
 * scripts can call them by name on any implementing view.
 */
#include "orvexfl/IXml.hpp"

#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

rt::Dynamic IXml::tristateOf(const rt::String& text) {
  if (text.isNull()) return rt::Dynamic();
  // The comparison is exact and case-sensitive: "True" and "1" give false, while null is kept for
  // an absent attribute.
  return rt::Dynamic(text.view() == "true");
}

RT_REGISTER(IXml, "com.tamsinvoll.orvexfl.IXml", rt::Object)
void IXml::__reflect(rt::ClassBuilder<IXml>& b) {
  b.method("exists", &IXml::exists)
      .method("get", &IXml::get)
      .method("set", &IXml::set)
      .method("getPathForAttr", &IXml::getPathForAttr)
      .method("firstElement", &IXml::firstElement)
      .method("elementsNamed", &IXml::elementsNamed)
      .method("elementPathsNamed", &IXml::elementPathsNamed)
      .method("elements", &IXml::elements)
      .method("nodeName", &IXml::nodeName)
      .method("toString", &IXml::toString)
      .method("tristate", &IXml::tristate);
}

}  // namespace orvexfl
