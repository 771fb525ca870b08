#pragma once
// The reflection class scripts see as "Reflect": field access, property
// access and calls by name on any value, with every name passed through
// SafeReflect.escape first, exactly like the interpreter's own field access.
// So a script cannot reach a reserved member ("application", "window",
// names with "__") through Reflect either; the raw reflection of the runtime
// is never handed to scripts.
//
//   field(o, name), getProperty(o, name), hasField(o, name)
//   setField(o, name, v), setProperty(o, name, v)
//   callMethod(o, f, args)  f a function value (called with o as its object)
//                           or a method name (escaped, read from o, called)
//   fields(o)               the field names as listed by the runtime
//   deleteField(o, name)    removes a field of a record or an entry of a map
//   isFunction(v), isObject(v), copy(o) (shallow copy of a record or map)
//
// Statics only ("com.tamsinvoll.orvexfl.adv.ScriptReflect").
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"

namespace orvexfl::adv {

class ScriptReflect : public rt::Object {
  ScriptReflect() = default;

 public:
  RT_CLASS(ScriptReflect)
  static rt::Dynamic field(const rt::Dynamic& o, const rt::String& name);
  static rt::Dynamic getProperty(const rt::Dynamic& o, const rt::String& name);
  static bool hasField(const rt::Dynamic& o, const rt::String& name);
  static void setField(const rt::Dynamic& o, const rt::String& name, const rt::Dynamic& v);
  static void setProperty(const rt::Dynamic& o, const rt::String& name, const rt::Dynamic& v);
  static rt::Dynamic callMethod(const rt::Dynamic& o, const rt::Dynamic& f, const rt::Dynamic& args);
  static rt::Ref<rt::Array<rt::String>> fields(const rt::Dynamic& o);
  static bool deleteField(const rt::Dynamic& o, const rt::String& name);
  static bool isFunction(const rt::Dynamic& v);
  static bool isObject(const rt::Dynamic& v);
  static rt::Dynamic copy(const rt::Dynamic& o);
  // The class as a script value (what "Reflect" holds in variable maps).
  static rt::Dynamic value();
};

}  // namespace orvexfl::adv
