#include "orvex/common/HashMap.hpp"

#include <cmath>
#include <cstring>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace orvex::common {

using rt::Dynamic;

namespace {

const rt::Atom& hashCodeName() {
  static const rt::Atom a("hashCode");
  return a;
}
const rt::Atom& equalsName() {
  static const rt::Atom a("equals");
  return a;
}

// Numbers that are equal under the general equality (1 and 1.0, an Int64 and
// the same whole Float) must hash alike: whole values in the 32-bit range hash
// as that integer, all others by the bits of their double.
int32_t numberHash(double v) {
  if (v >= -2147483648.0 && v <= 2147483647.0) {
    auto i = static_cast<int32_t>(v);
    if (static_cast<double>(i) == v) return i;
  }
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return static_cast<int32_t>(static_cast<uint32_t>(bits ^ (bits >> 32)));
}

}  // namespace

HashMap::HashMap() : map(rt::make<rt::IntMap<rt::Ref<Values>>>()) {}

int32_t HashMap::hashOf(const Dynamic& key) {
  switch (key.kind()) {
    case rt::Kind::Null: rt::throwNullReference();
    case rt::Kind::Bool: return key.rawBool() ? 1 : 0;
    case rt::Kind::Int: return key.rawInt();
    case rt::Kind::Float: return numberHash(key.rawFloat());
    case rt::Kind::Int64: return numberHash(static_cast<double>(key.rawInt64()));
    case rt::Kind::String: return static_cast<int32_t>(key.rawString().hashCode());
    case rt::Kind::Object: break;
  }
  bool found = false;
  Dynamic h = rt::Reflect::callField(key, hashCodeName(), rt::Args(), &found);
  if (!found) rt::throwNullFunction();
  return h.toInt();  // null counts as 0
}

bool HashMap::keyEquals(const Dynamic& key, const Dynamic& stored) {
  if (!key.isObject()) return key == stored;
  bool found = false;
  Dynamic arg[1] = {stored};
  Dynamic r = rt::Reflect::callField(key, equalsName(), rt::Args(arg, 1), &found);
  if (!found) rt::throwNullFunction();
  return r.toBool();  // null counts as false
}

void HashMap::set(const Dynamic& key, const Dynamic& value) {
  int32_t h = hashOf(key);
  rt::Ref<Values> bucket;
  if (rt::Ref<Values>* slot = map->find(h); slot && *slot) {
    bucket = *slot;
  } else {
    bucket = rt::make<Values>();
    map->set(h, bucket);
  }
  bucket->set(key, value);
}

Dynamic HashMap::get(const Dynamic& key) {
  int32_t h = hashOf(key);
  rt::Ref<Values>* slot = map->find(h);
  if (!slot || !*slot) return Dynamic();
  if (!key.isObject()) return (*slot)->get(key);  // no user code runs
  rt::Ref<Values> bucket = *slot;                 // held: equals may change the map
  return bucket->get(key);
}

void HashMap::remove(const Dynamic& key) {
  int32_t h = hashOf(key);
  rt::Ref<Values>* slot = map->find(h);
  if (!slot || !*slot) return;
  rt::Ref<Values> bucket = *slot;
  if (bucket->remove(key)) map->remove(h);
}

Dynamic HashMap::getKey(const Dynamic& value) {
  // Only the general equality runs here (no user code), so the map cannot
  // change under the walk.
  for (const auto& e : *map) {
    if (!e.value) continue;
    Dynamic k = e.value->getKey(value);
    if (!k.isNull()) return k;  // stored keys are never null
  }
  return Dynamic();
}

rt::Ref<HashMap> HashMap::clone() {
  auto c = rt::make<HashMap>();
  for (const auto& e : *map) c->map->set(e.key, e.value ? e.value->clone() : rt::Ref<Values>());
  return c;
}

rt::Ref<MapIterator> HashMap::iterator() { return rt::make<MapIterator>(map->valuesIterator()); }

RT_REGISTER(HashMap, "com.tamsinvoll.orvex.common.HashMap", rt::Object)
void HashMap::__reflect(rt::ClassBuilder<HashMap>& b) {
  b.ctor<>()
      .field("map", &HashMap::map)
      .method("set", &HashMap::set)
      .method("get", &HashMap::get)
      .method("remove", &HashMap::remove)
      .method("getKey", &HashMap::getKey)
      .method("clone", &HashMap::clone)
      .method("iterator", &HashMap::iterator);
}

}  // namespace orvex::common
