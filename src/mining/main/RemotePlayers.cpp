// The remote players' records in a save and the vehicles their location
// tails name.
#include "mining/Main.hpp"

#include "mining/main/Internal.hpp"
#include "mining/Player.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "runtime/Throw.hpp"

#include <cstdint>

namespace mining {

using rt::Dynamic;
using rt::String;
using main_detail::interiorOf;
using main_detail::recordable;

namespace {

// Writes and reads one remote player's record: a ban string, the player object, then a tail that
// says which vehicle's interior the player was in. Saving takes a riding player off the vehicle
// for the write and puts the riding state back afterwards, so the record describes someone on
// foot. Loading reads the same fields in the same order, finds the vehicle again by id and tile,
// and puts the player in its interior, or at the saved tile when no vehicle matches.
void moveDrones(const rt::Ref<world::Area>& area, int32_t delta) {
  if (area) area->dronePlayers += delta;
}

// A number as a script's value of it gives it to an integer member.
int32_t whole(double v) { return rt::Dynamic(v).toInt(); }

}  // namespace

void Main::saveRemotePlayer(const rt::Dynamic& player, const rt::Ref<rt::io::Output>& out) {
  rt::Ref<Player> p = player.as<Player>();
  // Anything that is not a Player throws here, before a byte of the record is written.
  if (!p) rt::throwString(rt::kNullObjectReference);
  out->writeStr(recordable(p->__ban_data, "Ban data"));
  // Copies taken before the block below overwrites these fields; PutBack restores from them.
  const rt::String location = p->location;
  const rt::Ref<world::vehicle::Vehicle> vehicle = p->vehicle;
  const rt::String prevLocation = p->prevLocation;
  const int32_t prevX = p->prevX;
  const int32_t prevY = p->prevY;
  if (vehicle) {
    // The record holds a player on foot: where the vehicle lets him off.
    rt::Ref<world::Area> droneArea = rt::as<world::Area>(vehicle->droneArea);
    if (droneArea) {
      rt::Ref<world::RideableObject> carrier = droneArea->get_vehicle().as<world::RideableObject>();
      // The drone's area belongs to a carrier that is itself in no area now. The drone moves to
      // the carrier's tile in its destroyedArea, and the dronePlayers count moves with it: one off
      // the old area, one onto the new.
      if (carrier && !carrier->get_area()) {
        vehicle->droneX = carrier->xPos;
        vehicle->droneY = carrier->yTile;
        moveDrones(droneArea, -1);
        droneArea = rt::as<world::Area>(carrier->destroyedArea);
        vehicle->droneArea = droneArea;
        moveDrones(droneArea, 1);
      }
    }
    rt::Ref<world::vehicle::VehicleInfo> definition = vehicle->vinfo ? vehicle->vinfo : rt::as<world::vehicle::VehicleInfo>(vehicle->info);
    rt::Ref<world::Area> standing;
    // The order decides where the player stands: an interior with an area wins while health is at
    // least 1, then the drone's area, and last the spot dismountPos gives.
    if (definition && definition->interior && !definition->interior->area.isNull() && vehicle->health >= 1) {
      p->setPosition(definition->interior->enterX, definition->interior->enterY, true);
      standing = rt::as<world::Area>(vehicle->getInterior(p->areas));
    } else if (droneArea) {
      p->setPosition(whole(vehicle->droneX), whole(vehicle->droneY), true);
      standing = droneArea;
      p->prevLocation = vehicle->dronePrevArea;
      p->prevX = whole(vehicle->dronePrevX);
      p->prevY = whole(vehicle->dronePrevY);
    } else {
      vehicle->dismountPos(p);
      standing = rt::as<world::Area>(vehicle->get_area());
    }
    if (standing) p->location = standing->id;
    // The setter refreshes the position snapshot under the player's lock and
    // announces "mount".
    p->set_vehicle(nullptr);
  }
  // The riding state is put back also when the record fails to write.
  struct PutBack {
    const rt::Ref<Player>& p;
    const rt::String &location, &prevLocation;
    const rt::Ref<world::vehicle::Vehicle>& vehicle;
    int32_t prevX, prevY;
    ~PutBack() {
      p->location = location;
      p->prevLocation = prevLocation;
      p->prevX = prevX;
      p->prevY = prevY;
      if (vehicle) p->set_vehicle(vehicle);
    }
  };
  {
    // The inner block ends back's life before the tail is written, so the area lookup below runs
    // with the player riding again.
    PutBack back{p, location, prevLocation, vehicle, prevX, prevY};
    saveObject(player, out);
  }
  rt::Ref<world::Area> area = world::Area::getById(p->__location_id);
  rt::Ref<world::RideableObject> carrier = area ? area->get_vehicle().as<world::RideableObject>() : nullptr;
  if (!carrier) {
    // A null string stands for the whole tail; the loader sees a null marker and reads no
    // coordinates or area id.
    out->writeUInt16(rt::io::kNullStringLength);
    return;
  }
  rt::Ref<world::Area> outer = rt::as<world::Area>(carrier->get_area());
  out->writeStr(recordable(carrier->infoId(), "Vehicle id"));
  out->writeInt32(carrier->xPos);
  out->writeInt32(carrier->yTile);
  out->writeStr(outer ? recordable(outer->id, "Area id") : rt::String());
}

rt::Dynamic Main::loadRemotePlayer(const rt::Ref<world::Areas>& areas, const rt::Ref<rt::io::Input>& in,
                                   int32_t version) {
  // Records below version 77 hold no ban string; reading one there would shift every later read.
  rt::String ban = version >= 77 ? in->readStr() : rt::String();
  rt::Dynamic player = loadObject(in, version);
  rt::Ref<Player> p = player.as<Player>();
  if (!p) rt::throwString(rt::kNullObjectReference);
  p->__ban_data = ban;
  rt::String marker = in->readStr();
  rt::Ref<world::Area> area;
  if (!marker.isNull()) {
    int32_t x = in->readInt32();
    int32_t y = in->readInt32();
    rt::String outerId = in->readStr();
    rt::Ref<world::Area> outer = areas ? areas->__get(outerId) : nullptr;
    // The whole tail has been read by now, so this early return leaves the stream at the end of
    // the record.
    if (!outer) return player;
    rt::Dynamic vehicle = getVehicle(outer, marker, x, y);
    if (!vehicle.isNull()) {
      area = interiorOf(vehicle, areas);
    } else {
      // With a tail of tile 40, 12 and no such vehicle there, the player is put at 40, 12 in the
      // outer area itself.
      p->location = outer->id;
      p->setPosition(x, y, true);
      area = outer;
    }
  } else if (areas) {
    area = areas->__get(p->location);
  }
  if (area) {
    p->set_area(area);
    // saveRemotePlayer finds the area through this id, so it has to change together with the area.
    p->__location_id = area->__id;
  }
  return player;
}

// Scans the area's objects and returns the first whose id and exact tile both match, since the id
// alone may fit several; a null Dynamic means none.
rt::Dynamic Main::getVehicle(const rt::Ref<world::Area>& area, const rt::String& id, int32_t x, int32_t y) {
  if (!area || !area->objects || id.isNull()) return rt::Dynamic();
  for (const rt::Ref<orvex::pack::Boundable>& b : area->objects->objectList->items()) {
    rt::Ref<world::Object> o = rt::Dynamic(b).as<world::Object>();
    if (!o || o->infoId() != id) continue;
    if (o->xPos == x && o->yTile == y) return rt::Dynamic(o);
  }
  return rt::Dynamic();
}

}  // namespace mining
