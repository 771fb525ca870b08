#include "mining/network/event/ReceiveInterior.hpp"

#include "mining/Main.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RideableObject.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

ReceiveInterior::ReceiveInterior(int32_t vehicle, const rt::String& id, const rt::Ref<world::Area>& area)
    : vehicle(vehicle), id(id), owner(world::Areas::__current_owner), area(area) {}

void ReceiveInterior::write(const rt::Ref<rt::io::Output>& out) {
  if (!area) rt::throwString("Null Object Reference");
  out->writeByte(CODE);
  out->writeInt32(vehicle);
  out->writeStr(id);
  out->writeStr(owner);
  world::Area::WritingIds ids;
  area->write(out);
}

rt::Ref<ReceiveInterior> ReceiveInterior::read(const rt::Ref<rt::io::Input>& in) {
  const int32_t code = in->readByte();
  if (code != CODE) rt::throwString("Unexpected network event code: " + std::to_string(code));
  auto e = rt::make<ReceiveInterior>();
  e->readBody(in);
  return e;
}

void ReceiveInterior::readBody(const rt::Ref<rt::io::Input>& in) {
  vehicle = in->readInt32();
  id = in->readStr();
  owner = in->readStr();
  area = world::Area::readArea(id, in, 81, world::Object::getById(vehicle));
}

void ReceiveInterior::execute() {
  // Only a rideable object has an interior to take.
  rt::Ref<world::RideableObject> r = rt::as<world::RideableObject>(world::Object::getById(vehicle));
  if (!r || !area) {
    RT_TRACE(rt::Dynamic(rt::String("Received interior not taken: " + id.std())));
    return;
  }
  const rt::String local = Main::getLocalName();
  if (!owner.isNull() && owner == local) area->runInit = true;
  r->interior = area;
  // The interior ticks while the area holding the object does.
  if (r->area.lock()) r->interiorInit();

}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ReceiveInterior, "com.tamsinvoll.mining.network.event.ReceiveInterior",
            rt::Object)
void mining::network::event::ReceiveInterior::__reflect(rt::ClassBuilder<ReceiveInterior>& b) {
  using E = ReceiveInterior;
  b.ctor<>()
      .field("vehicle", &E::vehicle)
      .field("id", &E::id)
      .field("owner", &E::owner)
      .field("area", &E::area)
      .method("write", &E::write)
      .method("readBody", &E::readBody)
      .method("execute", &E::execute)
      .staticMethod("read", &E::read);
}
