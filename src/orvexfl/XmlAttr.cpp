/*
 * Fetches an attribute's text and parses it, using the default only when the attribute is missing:
 * with default 5, "12px" gives 12 and "abc" gives 0.
 */
#include "orvexfl/XmlAttr.hpp"

namespace orvexfl {

int32_t XmlAttr::parseInt(const rt::String& text) { return rt::parseInt(text.view()).value_or(0); }

int32_t XmlAttr::intOf(const rt::Xml& e, const char* name, int32_t absent) {
  rt::String v = e.get(rt::String(name));
  return v ? parseInt(v) : absent;
}

double XmlAttr::numberOf(const rt::Xml& e, const char* name, double absent) {
  rt::String v = e.get(rt::String(name));
  return v ? rt::parseFloat(v.view()) : absent;
}

}  // namespace orvexfl
