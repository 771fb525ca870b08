/*
 * Gives scripts static reflection calls that send names through SafeReflect before they reach a
 * value. Field and property access is forwarded directly, while calling, deleting and copying work
 * out here what kind of value they were given. The class itself is handed out as a script value by
 * value().
 */
#include "orvexfl/adv/ScriptReflect.hpp"

#include "ember/SafeReflect.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/MapBase.hpp"
#include "runtime/Reflect.hpp"

namespace orvexfl::adv {

using ember::SafeReflect;
using rt::Dynamic;
using rt::String;

Dynamic ScriptReflect::field(const Dynamic& o, const String& name) { return SafeReflect::field(o, name); }

Dynamic ScriptReflect::getProperty(const Dynamic& o, const String& name) {
  return SafeReflect::getProperty(o, name);
}

bool ScriptReflect::hasField(const Dynamic& o, const String& name) { return SafeReflect::hasField(o, name); }

void ScriptReflect::setField(const Dynamic& o, const String& name, const Dynamic& v) {
  SafeReflect::setField(o, name, v);
}

void ScriptReflect::setProperty(const Dynamic& o, const String& name, const Dynamic& v) {
  SafeReflect::setProperty(o, name, v);
}

Dynamic ScriptReflect::callMethod(const Dynamic& o, const Dynamic& f, const Dynamic& args) {
  // The arguments are copied out first, so the call does not depend on the script's array staying
  // unchanged. If `args` is not an array the list stays empty and the function is called without
  // arguments.
  std::vector<Dynamic> list;
  if (auto* a = dynamic_cast<rt::ArrayBase*>(args.object()))
    for (int32_t i = 0; i < a->length(); ++i) list.push_back(a->getDyn(i));
  Dynamic fn = f;
  // A name is a method of o, read through the same escaping as field access.
  if (f.isString()) fn = SafeReflect::field(o, f.toString());
  return rt::Reflect::callMethod(o, fn, rt::Args(list.data(), list.size()));
}

rt::Ref<rt::Array<String>> ScriptReflect::fields(const Dynamic& o) { return SafeReflect::fields(o); }

bool ScriptReflect::deleteField(const Dynamic& o, const String& name) {
  const String n = SafeReflect::escape(name);
  // A name that escape answers with null deletes nothing.
  if (n.isNull()) return false;
  if (auto* r = dynamic_cast<rt::Anon*>(o.object())) return r->remove(rt::Atom(n));
  if (auto* m = dynamic_cast<rt::MapBase*>(o.object())) return m->removeDyn(Dynamic(n));
  // Values that are neither record nor map are left untouched.
  return false;
}

bool ScriptReflect::isFunction(const Dynamic& v) { return v.isFunction(); }

bool ScriptReflect::isObject(const Dynamic& v) { return v.isObject() || v.isString(); }

Dynamic ScriptReflect::copy(const Dynamic& o) {
  if (auto* r = dynamic_cast<rt::Anon*>(o.object())) {
    auto out = rt::make<rt::Anon>();
    // Only the top level is copied: a nested record is shared between the original and the copy.
    for (const auto& [k, v] : r->entries()) out->set(k, v);
    return Dynamic(out);
  }
  if (auto* m = dynamic_cast<rt::MapBase*>(o.object())) return Dynamic(m->copyDyn());
  // Any other value, an array for example, comes back as itself, so changing the result changes
  // the original.
  return o;
}

Dynamic ScriptReflect::value() { return Dynamic(__staticClass().value()); }

RT_REGISTER(ScriptReflect, "com.tamsinvoll.orvexfl.adv.ScriptReflect", rt::Object)
void ScriptReflect::__reflect(rt::ClassBuilder<ScriptReflect>& b) {
  using T = ScriptReflect;
  // value() is left out of the table, so it is for C++ callers only.
  b.staticMethod("field", &T::field)
      .staticMethod("getProperty", &T::getProperty)
      .staticMethod("hasField", &T::hasField)
      .staticMethod("setField", &T::setField)
      .staticMethod("setProperty", &T::setProperty)
      .staticMethod("callMethod", &T::callMethod)
      .staticMethod("fields", &T::fields)
      .staticMethod("deleteField", &T::deleteField)
      .staticMethod("isFunction", &T::isFunction)
      .staticMethod("isObject", &T::isObject)
      .staticMethod("copy", &T::copy);
}

}  // namespace orvexfl::adv
