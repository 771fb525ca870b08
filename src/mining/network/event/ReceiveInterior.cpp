/*
 * Replaces the interior of a rideable object with one sent by another game. The base class header
 * names the object, and the rest hangs on it: read passes it to readArea, while isValid and
 * execute repeat the same cast. The interior's own id travels ahead of its record because readArea
 * takes it as an argument. execute retires the old interior, attaches the new one and only then
 * starts it up.
 */
#include "mining/network/event/ReceiveInterior.hpp"

#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/RideableObject.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

ReceiveInterior::ReceiveInterior(rt::Ref<world::Object> object, rt::Ref<world::Area> area)
    : ObjectNetworkEvent(std::move(object)), area(std::move(area)), owner(world::Areas::__current_owner) {}

void ReceiveInterior::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  writeHeader(out);
  out->writeByte(userIndex(users, owner));
  out->writeStr(area->id);
  world::Area::WritingIds ids;
  area->write(out);
}

void ReceiveInterior::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  owner = userAt(users, in->readByte());
  // Cleared before the early return, so an event whose object is not rideable holds no area and
  // isValid gives false.
  area = nullptr;
  rt::Ref<world::RideableObject> rideable = rt::as<world::RideableObject>(object);
  if (!rideable) return;
  const rt::String id = in->readStr();
  area = world::Area::readArea(id, in, Main::SAVE_VERSION, rideable);
}

bool ReceiveInterior::isValid() { return area && rt::as<world::RideableObject>(object); }

void ReceiveInterior::execute(IConnection*) {
  rt::Ref<world::RideableObject> rideable = rt::as<world::RideableObject>(object);
  if (!rideable || !area) return;
  // An interior the object held before is stopped and gives its number back
  // first (only while the number is still its own), so it neither ticks on
  // nor keeps a number the new one may hold.
  if (rt::Ref<world::Area> old = rt::as<world::Area>(rideable->interior); old && old != area) {
    // Not reached when the object already holds this very area, which would otherwise be destroyed
    // and then attached again.
    old->destroy();
    // A negative number means there is none to give back.
    if (old->__id >= 0) old->__recycleId();
  }
  rideable->interior = area;
  const rt::String local = Main::getLocalName();
  if (!owner.isNull() && owner == local) area->runInit = true;
  // Comes last because it relies on the interior and its runInit flag being set. An object that is
  // in no area just keeps the interior.
  if (rideable->getArea()) rideable->interiorInit();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ReceiveInterior, "com.tamsinvoll.mining.network.event.ReceiveInterior",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ReceiveInterior::__reflect(rt::ClassBuilder<ReceiveInterior>& b) {
  using E = ReceiveInterior;
  b.ctor<>().field("area", &E::area).field("owner", &E::owner);
}
