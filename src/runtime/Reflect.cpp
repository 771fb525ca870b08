/*
 * Sorts a dynamic value into an object, a string or anything else, and forwards the request to the
 * part that knows its members. Objects answer through their own __get, __set, __has and __fields,
 * strings through StringMembers, and other values mostly read as null. The flag handed to __get
 * and __set separates plain access (false) from access through property accessors (true). Calls by
 * name build on getProperty, and the class queries build on classOf.
 */
#include "runtime/Reflect.hpp"

#include <unordered_map>

#include "runtime/ArrayBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/MapBase.hpp"
#include "runtime/StringMembers.hpp"
#include "runtime/Throw.hpp"

namespace rt {

Dynamic Reflect::field(const Dynamic& o, Atom name) {
  if (Object* obj = o.object()) return obj->__get(name, false);
  if (o.isString()) return StringMembers::get(o.rawString(), name);
  return Dynamic();
}

Dynamic Reflect::getProperty(const Dynamic& o, Atom name) {
  if (Object* obj = o.object()) return obj->__get(name, true);
  if (o.isString()) return StringMembers::get(o.rawString(), name);
  return Dynamic();
}

void Reflect::setField(const Dynamic& o, Atom name, const Dynamic& v) {
  if (Object* obj = o.object()) return obj->__set(name, v, false);
  // Strings and numbers have no writable members, so they fail with the field's name, while null
  // fails as a null reference does elsewhere.
  if (o.isNull()) throwNullReference();
  throwString("Invalid field:" + name.str());
}

void Reflect::setProperty(const Dynamic& o, Atom name, const Dynamic& v) {
  if (Object* obj = o.object()) return obj->__set(name, v, true);
  if (o.isNull()) throwNullReference();
  throwString("Invalid field:" + name.str());
}

bool Reflect::hasField(const Dynamic& o, Atom name) {
  if (Object* obj = o.object()) return obj->__has(name);
  if (o.isString()) return StringMembers::has(name);
  return false;
}

std::vector<String> Reflect::fields(const Dynamic& o) {
  std::vector<String> out;
  if (Object* obj = o.object()) obj->__fields(out);
  return out;
}

Dynamic Reflect::callMethod(const Dynamic&, const Dynamic& fn, Args args) { return callFunction(fn, args); }

Dynamic Reflect::callField(const Dynamic& o, Atom name, Args args, bool* found) {
  if (Object* obj = o.object()) {
    // Fast path: a declared method is called without making a bound value.
    if (obj->__kind() == ObjKind::Instance) {
      // A name the class table does not hold as a method, such as a field storing a function,
      // falls through to the property read below.
      if (const Member* m = obj->__class()->find(name); m && m->kind == MemberKind::Method) {
        if (found) *found = true;
        return m->call(obj, args);
      }
    }
  }
  Dynamic f = getProperty(o, name);
  // `found` tells a missing member from a method that ran and returned null, since both give the
  // caller null.
  if (found) *found = !f.isNull();
  if (f.isNull()) return Dynamic();
  return callFunction(f, args);
}

const ClassInfo* Reflect::classOf(const Dynamic& o) {
  if (Object* obj = o.object()) return obj->__class();
  if (o.isString()) return StringMembers::classInfo();
  return nullptr;
}

String Reflect::className(const Dynamic& o) {
  const ClassInfo* c = classOf(o);
  if (!c || c->isAnonymous()) return String();
  return c->name();
}

bool Reflect::isInstance(const Dynamic& o, const ClassInfo* c) {
  const ClassInfo* k = classOf(o);
  // Null on either side gives false, so a value without a class is an instance of nothing.
  return k && c && c->isAssignableFrom(k);
}

Dynamic Reflect::iterator(const Dynamic& o) {
  Object* obj = o.object();
  if (!obj) {
    if (o.isNull()) throwNullReference();
    return Dynamic();
  }
  // Arrays walk live (elements pushed meanwhile are seen), maps a snapshot of their values.
  if (obj->__kind() == ObjKind::Array) return Dynamic(static_cast<ArrayBase*>(obj)->iterator());
  if (obj->__kind() == ObjKind::Map) return Dynamic(static_cast<MapBase*>(obj)->valuesIterator());
  static const Atom kIterator("iterator"), kHasNext("hasNext");
  Dynamic it = getProperty(o, kIterator);
  if (it.isFunction()) return callFunction(it, Args());
  // An object that is already an iterator is handed back itself, so its position is shared with
  // the caller's value and not restarted.
  if (!getProperty(o, kHasNext).isNull()) return o;
  return Dynamic();
}

}  // namespace rt
