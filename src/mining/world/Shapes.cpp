/*
 * Turns a shape element into an object that can be walked, and gives the shape kinds one way to
 * read their attributes. `parse` chooses the class from "type" and hands the element and the
 * variables on to its constructor.
 */
#include "mining/world/Shapes.hpp"

#include "mining/world/generate/Internal.hpp"
#include "mining/world/RectangleShape.hpp"
#include "mining/world/Trapezoid.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

using orvexfl::events::EventHandler;

rt::Dynamic Shapes::parse(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& vars) {
  if (element.isNull()) return rt::Dynamic();
  const rt::String type = generate_detail::attr(element, rt::String("type"));
  if (type == rt::String("none")) return rt::Dynamic();
  if (type == rt::String("trapezoid")) {
    // Checked before construction, so an element without its spans yields null plus a log line and
    // no `Trapezoid` is made from it.
    if (!Trapezoid::hasSpans(element)) {
      RT_TRACE(rt::Dynamic(rt::String("Trapezoid shape needs a \"top\" and a \"bottom\" element")));
      return rt::Dynamic();
    }
    return rt::Dynamic(rt::make<Trapezoid>(element, vars));
  }
  // An unknown or misspelt type also lands here, without a message.
  return rt::Dynamic(rt::make<_Shapes::Rectangle>(element, vars));
}

bool Shapes::has(const rt::Dynamic& element, const char* name) {
  return generate_detail::exists(element, rt::String(name));
}

rt::Dynamic Shapes::value(const rt::Dynamic& element, const char* name, const rt::Ref<rt::DynStringMap>& vars) {
  const rt::String text = generate_detail::attr(element, rt::String(name));
  // An absent attribute stops here and never reaches the evaluator.
  if (text.isNull()) return rt::Dynamic();
  return EventHandler::eval(vars, text);
}

int32_t Shapes::toInt(const rt::Dynamic& v) {
  // Floats take their own conversion: 2.9 becomes 2.
  return v.isFloat() ? rt::floatToInt(v.toFloat()) : v.toInt();
}

rt::Dynamic Shapes::firstChild(const rt::Dynamic& element, const char* name) {
  const rt::Dynamic it = generate_detail::elementsNamed(element, rt::String(name));
  if (!generate_detail::hasNext(it)) return rt::Dynamic();
  return generate_detail::next(it);
}

rt::Ref<rt::DynStringMap> Shapes::varsOf(const rt::Ref<rt::DynStringMap>& vars) {
  return vars ? vars : EventHandler::createVariables();
}

}  // namespace mining::world

RT_REGISTER(mining::world::Shapes, "com.tamsinvoll.mining.world.Shapes", rt::Object)
void mining::world::Shapes::__reflect(rt::ClassBuilder<Shapes>& b) {
  // `parse` alone is bound by name; the attribute readers are for C++ callers.
  b.staticMethod("parse", &Shapes::parse);
}
