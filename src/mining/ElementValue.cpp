/*
 * Answers questions about an element whose class is not known, each by the same steps: a null
 * element gives an empty answer, an rt::Xml or an IXml is cast and called directly, and any other
 * object is called by the method's name through ByName. A script's record therefore has to offer
 * the same names as the direct classes.
 */
#include "mining/ElementValue.hpp"

#include "orvexfl/IXml.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Xml.hpp"

namespace mining {

rt::String ElementValue::attr(const rt::Dynamic& element, const rt::String& name) {
  rt::Object* o = element.object();
  if (!o) return rt::String();
  if (auto* x = dynamic_cast<rt::Xml*>(o)) return x->get(name);
  if (auto* v = dynamic_cast<orvexfl::IXml*>(o)) return v->get(name);
  // Static, so the atom is made once, when the first element gets as far as the call by name.
  static const rt::Atom kGet("get");
  // A null answer has to stay null here, as that is how an absent attribute is told from one with
  // text.
  return rt::ByName::callScript(element, kGet, {rt::Dynamic(name)}).toStringOrNull();
}

bool ElementValue::exists(const rt::Dynamic& element, const rt::String& name) {
  rt::Object* o = element.object();
  if (!o) return false;
  if (auto* x = dynamic_cast<rt::Xml*>(o)) return x->exists(name);
  if (auto* v = dynamic_cast<orvexfl::IXml*>(o)) return v->exists(name);
  static const rt::Atom kExists("exists");
  return rt::ByName::callScript(element, kExists, {rt::Dynamic(name)}).toBool();
}

rt::Dynamic ElementValue::elementsNamed(const rt::Dynamic& element, const rt::String& name) {
  rt::Object* o = element.object();
  // Null serves as an empty iterator: Iteration::hasNext answers false for it, so a walk over the
  // children of a null element ends at once.
  if (!o) return rt::Dynamic();
  if (auto* x = dynamic_cast<rt::Xml*>(o)) return rt::Dynamic(x->elementsNamed(name));
  if (auto* v = dynamic_cast<orvexfl::IXml*>(o)) return v->elementsNamed(name);
  static const rt::Atom kElementsNamed("elementsNamed");
  return rt::ByName::callScript(element, kElementsNamed, {rt::Dynamic(name)});
}

rt::Dynamic ElementValue::elements(const rt::Dynamic& element) {
  rt::Object* o = element.object();
  if (!o) return rt::Dynamic();
  if (auto* x = dynamic_cast<rt::Xml*>(o)) return rt::Dynamic(x->elements());
  if (auto* v = dynamic_cast<orvexfl::IXml*>(o)) return v->elements();
  static const rt::Atom kElements("elements");
  return rt::ByName::callScript(element, kElements);
}

rt::String ElementValue::nodeName(const rt::Dynamic& element) {
  rt::Object* o = element.object();
  if (!o) return rt::String();
  if (auto* x = dynamic_cast<rt::Xml*>(o)) return x->get_nodeName();
  if (auto* v = dynamic_cast<orvexfl::IXml*>(o)) return v->nodeName();
  static const rt::Atom kNodeName("nodeName");
  return rt::ByName::callScript(element, kNodeName).toStringOrNull();
}

}  // namespace mining
