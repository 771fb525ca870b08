#pragma once
// Helpers the generation sources share (Generate, GenerateEventHandler,
// Shapes): reading an element that comes as a view or as a plain element,
// and walking the iterators of child elements that views and elements hand
// out. The engine's own kinds are called directly; any other value (an
// element or iterator a script made) is reached by name.

#include "orvex/common/CompoundIterator.hpp"
#include "orvex/common/DoubleIterator.hpp"
#include "orvex/common/NullIterator.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Xml.hpp"
#include "runtime/XmlIterator.hpp"

namespace mining::world::generate_detail {

// As by name, a null value (or one without the member) answers null, false
// or an empty text.

// hasNext of an iterator.
inline bool hasNext(const rt::Dynamic& it) {
  rt::Object* o = it.object();
  if (!o) return false;
  if (auto* x = dynamic_cast<rt::XmlIterator*>(o)) return x->hasNext();
  if (auto* d = dynamic_cast<orvex::common::DoubleIterator*>(o)) return d->hasNext();
  if (auto* c = dynamic_cast<orvex::common::CompoundIterator*>(o)) return c->hasNext();
  if (auto* e = dynamic_cast<orvexfl::ENode*>(o)) return e->hasNext();
  if (dynamic_cast<orvex::common::NullIterator*>(o)) return false;
  return rt::ByName::callScript(it, rt::Atom("hasNext")).toBool();
}

// next of an iterator (null past the end, or from a value without next).
inline rt::Dynamic next(const rt::Dynamic& it) {
  rt::Object* o = it.object();
  if (!o) return rt::Dynamic();
  if (auto* x = dynamic_cast<rt::XmlIterator*>(o)) return rt::Dynamic(x->next());
  if (auto* d = dynamic_cast<orvex::common::DoubleIterator*>(o)) return d->next();
  if (auto* c = dynamic_cast<orvex::common::CompoundIterator*>(o)) return c->next();
  if (auto* e = dynamic_cast<orvexfl::ENode*>(o)) return rt::Dynamic(e->next());
  if (dynamic_cast<orvex::common::NullIterator*>(o)) return rt::Dynamic();
  return rt::ByName::callScript(it, rt::Atom("next"));
}

// The attribute of an element (null when absent).
inline rt::String attr(const rt::Dynamic& element, const rt::String& name) {
  rt::Object* o = element.object();
  if (auto* v = dynamic_cast<orvexfl::IXml*>(o)) return v->get(name);
  if (auto* x = dynamic_cast<rt::Xml*>(o)) return x->get(name);
  if (!o) return rt::String();
  return rt::ByName::callScript(element, rt::Atom("get"), {rt::Dynamic(name)}).toStringOrNull();
}

// Whether the element has the attribute.
inline bool exists(const rt::Dynamic& element, const rt::String& name) {
  rt::Object* o = element.object();
  if (auto* v = dynamic_cast<orvexfl::IXml*>(o)) return v->exists(name);
  if (auto* x = dynamic_cast<rt::Xml*>(o)) return x->exists(name);
  if (!o) return false;
  return rt::ByName::callScript(element, rt::Atom("exists"), {rt::Dynamic(name)}).toBool();
}

// An iterator over the element's child elements of that name.
inline rt::Dynamic elementsNamed(const rt::Dynamic& element, const rt::String& name) {
  rt::Object* o = element.object();
  if (auto* v = dynamic_cast<orvexfl::IXml*>(o)) return v->elementsNamed(name);
  if (auto* x = dynamic_cast<rt::Xml*>(o)) return rt::Dynamic(x->elementsNamed(name));
  if (!o) return rt::Dynamic();
  return rt::ByName::callScript(element, rt::Atom("elementsNamed"), {rt::Dynamic(name)});
}

}  // namespace mining::world::generate_detail
