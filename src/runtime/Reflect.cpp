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
      if (const Member* m = obj->__class()->find(name); m && m->kind == MemberKind::Method) {
        if (found) *found = true;
        return m->call(obj, args);
      }
    }
  }
  Dynamic f = getProperty(o, name);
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
  return k && c && c->isAssignableFrom(k);
}

namespace {
// Walks a snapshot of values (array elements or map values).
class SnapshotIterator : public Object {
 public:
  explicit SnapshotIterator(std::vector<Dynamic> v) : values_(std::move(v)) {}
  bool hasNext() { return pos_ < values_.size(); }
  Dynamic next() { return pos_ < values_.size() ? values_[pos_++] : Dynamic(); }
  bool __holdsRefs() const override { return true; }
  void __traverse(Tracer& t) override {
    Object::__traverse(t);
    for (const Dynamic& v : values_) t.visit(v);
  }
  void __clearRefs() override {
    Object::__clearRefs();
    std::vector<Dynamic> gone = std::move(values_);
    values_.clear();
  }
  RT_CLASS(SnapshotIterator)
 private:
  std::vector<Dynamic> values_;
  size_t pos_ = 0;
};

// Walks an array live, so elements pushed while walking are seen.
class ArrayIterator : public Object {
 public:
  explicit ArrayIterator(Ref<ArrayBase> a) : a_(std::move(a)) {}
  bool hasNext() { return pos_ < a_->length(); }
  Dynamic next() { return a_->getDyn(pos_++); }
  bool __holdsRefs() const override { return true; }
  void __traverse(Tracer& t) override {
    Object::__traverse(t);
    t.visit(a_);
  }
  void __clearRefs() override {
    Object::__clearRefs();
    Ref<ArrayBase> gone = std::move(a_);
  }
  RT_CLASS(ArrayIterator)
 private:
  Ref<ArrayBase> a_;
  int32_t pos_ = 0;
};
}  // namespace

RT_REGISTER(SnapshotIterator, "SnapshotIterator", Object)
void SnapshotIterator::__reflect(ClassBuilder<SnapshotIterator>& b) {
  b.method("hasNext", &SnapshotIterator::hasNext).method("next", &SnapshotIterator::next);
}
RT_REGISTER(ArrayIterator, "ArrayIterator", Object)
void ArrayIterator::__reflect(ClassBuilder<ArrayIterator>& b) {
  b.method("hasNext", &ArrayIterator::hasNext).method("next", &ArrayIterator::next);
}

Dynamic Reflect::iterator(const Dynamic& o) {
  Object* obj = o.object();
  if (!obj) {
    if (o.isNull()) throwNullReference();
    return Dynamic();
  }
  if (obj->__kind() == ObjKind::Array) return Dynamic(make<ArrayIterator>(Ref<ArrayBase>(static_cast<ArrayBase*>(obj))));
  if (obj->__kind() == ObjKind::Map) return Dynamic(make<SnapshotIterator>(static_cast<MapBase*>(obj)->valuesDyn()));
  static const Atom kIterator("iterator"), kHasNext("hasNext");
  Dynamic it = getProperty(o, kIterator);
  if (it.isFunction()) return callFunction(it, Args());
  if (!getProperty(o, kHasNext).isNull()) return o;
  return Dynamic();
}

}  // namespace rt
