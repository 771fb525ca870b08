#pragma once
// The making of generation shapes from the shape elements of area
// definitions, and the reading of their attributes.
//
// Attribute values are script expressions evaluated against the generator's
// variable map (`EventHandler.eval`: a failure is reported "Script Error:
// ..." and counts as null); numbers become signed integers with the
// fraction dropped, null counting as 0. Elements are any object answering
// `get`, `exists` and `elementsNamed` by name (an `IXml` view or a plain
// XML element).

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Shapes : public rt::Object {
 public:
  RT_CLASS(Shapes)

  // The shape of an element by its "type": "none" gives null, "trapezoid" a
  // `Trapezoid` (null, with a log line, when the element lacks its "top" or
  // "bottom" span), anything else or no type a `_Shapes.Rectangle`.
  static rt::Dynamic parse(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& vars);

  // --- attribute reading (shared by the shape kinds) ---
  // Whether the element has the attribute.
  static bool has(const rt::Dynamic& element, const char* name);
  // The attribute's value: its expression evaluated (null when absent or failing).
  static rt::Dynamic value(const rt::Dynamic& element, const char* name, const rt::Ref<rt::DynStringMap>& vars);
  // A value as an integer, the fraction dropped (null and non-numbers 0).
  static int32_t toInt(const rt::Dynamic& v);
  // The first child element of the name, or null.
  static rt::Dynamic firstChild(const rt::Dynamic& element, const char* name);
  // The map itself, or a fresh standard one for null.
  static rt::Ref<rt::DynStringMap> varsOf(const rt::Ref<rt::DynStringMap>& vars);

 private:
  Shapes() = default;
};

}  // namespace mining::world
