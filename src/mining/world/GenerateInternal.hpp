#pragma once
// Helpers the generation sources share (Generate, GenerateEventHandler,
// Shapes): reading an element that comes as a view or as a plain element,
// and walking the iterators of child elements that views and elements hand
// out, through `mining::ElementValue` and `mining::Iteration`: the engine's
// own kinds are called directly, any other value (an element or iterator a
// script made) is reached by name.

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"

namespace mining::world::generate_detail {

// As by name, a null value (or one without the member) answers null, false
// or an empty text. The shared readers of elements and iterators serve.

// hasNext of an iterator.
inline bool hasNext(const rt::Dynamic& it) { return Iteration::hasNext(it); }

// next of an iterator (null past the end, or from a value without next).
inline rt::Dynamic next(const rt::Dynamic& it) { return Iteration::next(it); }

// The attribute of an element (null when absent).
inline rt::String attr(const rt::Dynamic& element, const rt::String& name) { return ElementValue::attr(element, name); }

// Whether the element has the attribute.
inline bool exists(const rt::Dynamic& element, const rt::String& name) { return ElementValue::exists(element, name); }

// An iterator over the element's child elements of that name.
inline rt::Dynamic elementsNamed(const rt::Dynamic& element, const rt::String& name) {
  return ElementValue::elementsNamed(element, name);
}

}  // namespace mining::world::generate_detail
