#include "mining/world/Areas.hpp"

#include "runtime/Throw.hpp"

namespace mining::world {

Areas::Areas() : map(rt::make<rt::StringMap<rt::Ref<Area>>>()) {}

bool Areas::exists(const rt::String& id) const { return !id.isNull() && map->exists(id); }

rt::Ref<Area> Areas::get(const rt::String& id) {
  if (exists(id)) return map->get(id);
  rt::Ref<Area> a = rt::make<Area>(id);
  map->set(id, a);
  return a;
}

rt::Ref<Area> Areas::find(const rt::String& id) const { return exists(id) ? map->get(id) : rt::Ref<Area>(); }

void Areas::add(const rt::Ref<Area>& area) {
  if (!area) rt::throwString("Null Object Reference");
  map->set(area->id, area);
}

rt::Ref<Area> Areas::byNumericId(int32_t numericId) const {
  for (const rt::String& k : map->keys()) {
    rt::Ref<Area> a = map->get(k);
    if (a && a->__id == numericId) return a;
  }
  return nullptr;
}

void Areas::write(const rt::Ref<rt::io::Output>& out) {
  for (const rt::String& k : map->keys()) {
    rt::Ref<Area> a = map->get(k);
    if (!a || !a->savable) continue;
    out->writeStr(k);
    a->write(out);
  }
  out->writeStr(rt::String());
}

rt::Ref<Areas> Areas::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::Ref<Areas> r = rt::make<Areas>();
  for (;;) {
    rt::String id = in->readStr();
    if (id.isNull()) break;
    rt::Ref<Area> a = Area::readArea(id, in, version, nullptr);
    if (!a) rt::throwString("Area Corrupt");
    r->map->set(id, a);
  }
  return r;
}

}  // namespace mining::world

RT_REGISTER(mining::world::Areas, "com.tamsinvoll.mining.world.Areas", rt::Object)
void mining::world::Areas::__reflect(rt::ClassBuilder<mining::world::Areas>& b) {
  using A = mining::world::Areas;
  b.ctor<>()
      .field("map", &A::map)
      .method("exists", &A::exists)
      .method("get", &A::get)
      .method("find", &A::find)
      .method("add", &A::add)
      .method("byNumericId", &A::byNumericId)
      .method("write", &A::write)
      .staticMethod("read", &A::read);
}
