#include "mining/world/Area.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/world/AreaCodec.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

rt::Ref<AreaCodec> Area::codec;
rt::Ref<rt::IntMap<rt::Ref<Area>>> Area::__areas;
int32_t Area::__current_id = 0;

Area::Area(const rt::String& areaId) : id(areaId), __id(__current_id++) {
  objects = rt::make<rt::DynArray>();
  structures = rt::make<rt::Array<rt::Ref<structure::Structure>>>();
  if (!__areas) __areas = rt::make<rt::IntMap<rt::Ref<Area>>>();
  __areas->set(__id, rt::Ref<Area>(this));
}

rt::String Area::getName() {
  if (!name.isNull()) return name;
  rt::Ref<rt::Object> v = vehicle.lock();
  if (!v) return rt::String();
  rt::Dynamic n = rt::Reflect::callField(rt::Dynamic(v), rt::Atom("getName"), {});
  return n.isNull() ? rt::String() : n.toString();
}

rt::Dynamic Area::get_vehicle() const { return rt::Dynamic(vehicle.lock()); }

void Area::set_vehicle(const rt::Dynamic& v) { vehicle = v.as<rt::Object>(); }

void Area::write(const rt::Ref<rt::io::Output>& out) {
  if (!codec) rt::throwString(kNoCodec);
  codec->write(rt::Ref<Area>(this), out);
}

rt::Ref<Area> Area::readArea(const rt::String& areaId, const rt::Ref<rt::io::Input>& in,
                             const rt::Ref<rt::Object>& vehicle, int32_t version) {
  if (!codec) rt::throwString(kNoCodec);
  return codec->readArea(areaId, in, vehicle, version);
}

rt::Ref<Area> Area::byNumericId(int32_t numericId) {
  return __areas && __areas->exists(numericId) ? __areas->get(numericId) : rt::Ref<Area>();
}

void Area::reset() {
  __areas = nullptr;
  __current_id = 0;
}

}  // namespace mining::world

RT_REGISTER(mining::world::Area, "com.tamsinvoll.mining.world.Area", rt::EventDispatcher)
void mining::world::Area::__reflect(rt::ClassBuilder<mining::world::Area>& b) {
  using A = mining::world::Area;
  b.ctor<rt::String>()
      .field("id", &A::id)
      .field("__id", &A::__id)
      .field("dronePlayers", &A::dronePlayers)
      .field("savable", &A::savable)
      .field("objects", &A::objects)
      .field("structures", &A::structures)
      .property("vehicle", &A::get_vehicle, &A::set_vehicle)
      .method("getName", &A::getName)
      .method("write", &A::write)
      .staticMethod("readArea", &A::readArea)
      .staticMethod("reset", &A::reset)
      .staticField("codec", &A::codec)
      .staticField("__areas", &A::__areas)
      .staticField("__current_id", &A::__current_id);
}
