/*
 * Copies a door's target into an event and sets it on the receiver's door. The constructor takes a
 * snapshot, write and read carry it in matching order, and execute passes it through the door's
 * setters. A null area id cuts the body short on both sides.
 */
#include "mining/network/event/DoorLocation.hpp"

#include "mining/structure/Door.hpp"

namespace mining::network::event {

DoorLocation::DoorLocation(rt::Ref<structure::Door> door) : StructureNetworkEvent(door) {
  area_id = door->area_id;
  x = door->x;
  y = door->y;
  allowReturn = door->allowReturn;
}

bool DoorLocation::isValid() { return rt::as<structure::Door>(structure) != nullptr; }

void DoorLocation::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  out->writeStr(area_id);
  if (area_id.isNull()) return;
  out->writeInt32(x);
  out->writeInt32(y);
  // The bit is the inverse of the field: allowReturn true sends 0, false sends 2.
  out->writeByte(allowReturn ? 0 : NO_RETURN);
}

void DoorLocation::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  area_id = in->readStr();
  // Reset first, so the early return below leaves no values from before.
  x = 0;
  y = 0;
  allowReturn = false;
  if (area_id.isNull()) return;
  x = in->readInt32();
  y = in->readInt32();
  // Other bits are ignored: 1 gives true, 3 gives false.
  allowReturn = (in->readByte() & NO_RETURN) == 0;
}

void DoorLocation::execute(IConnection*) {
  auto door = rt::as<structure::Door>(structure);
  if (!door) return;
  // Each setter announces "update_location" only when its field changes.
  door->set_area_id(area_id);
  // For a door without a target these arrive as 0, 0 and false, and are set all the same.
  door->set_x(x);
  door->set_y(y);
  door->set_allowReturn(allowReturn);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::DoorLocation, "com.tamsinvoll.mining.network.event.DoorLocation",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::DoorLocation::__reflect(rt::ClassBuilder<DoorLocation>& b) {
  using E = DoorLocation;
  b.ctor<rt::Ref<mining::structure::Door>>()
      .field("area_id", &E::area_id)
      .field("x", &E::x)
      .field("y", &E::y)
      .field("allowReturn", &E::allowReturn)
      .staticValue("CODE", E::CODE);
}
