// The transfer record of a whole player: its world-object record with ids,
// then what that record does not carry (location, paused and hidden values,
// the vehicle's drone state). It has no length of its own.

#include "mining/Player.hpp"
#include "mining/network/Server.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::network {

namespace {

// A location id or drone area id of "none" (-1) travels as 0xFFFF.
constexpr int32_t kNone16 = 0xFFFF;

int32_t toWire16(int32_t id) { return id < 0 ? kNone16 : id; }

void writeNullableStr(const rt::Ref<rt::io::Output>& out, const rt::Dynamic& v) {
  out->writeStr(v.isNull() ? rt::String() : v.toString());
}

}  // namespace

void Server::savePlayer(const rt::Ref<mining::Player>& player, const rt::Ref<rt::io::Output>& out) {
  // Object records carry their ids while the record is written; the flag
  // goes back however the write ends, so later saves never carry ids.
  world::Area::WritingIds ids;
  world::Object::save(player, out, true);
  out->writeUInt16(toWire16(player->__location_id));
  out->writeByte(player->paused && player->paused->get().toBool() ? 1 : 0);
  writeNullableStr(out, player->hidden ? player->hidden->get() : rt::Dynamic());
  rt::Ref<world::vehicle::Vehicle> v = player->vehicle;
  rt::Ref<world::Area> drone = v ? rt::as<world::Area>(v->droneArea) : nullptr;
  if (!drone) {
    out->writeUInt16(kNone16);
    return;
  }
  out->writeUInt16(toWire16(drone->__id));
  out->writeInt32(v->droneX);
  out->writeInt32(v->droneY);
  out->writeStr(v->dronePrevArea);
  out->writeInt32(v->dronePrevX);
  out->writeInt32(v->dronePrevY);
}

rt::Ref<mining::Player> Server::loadPlayer(const rt::Ref<rt::io::Input>& in, bool resolveDrone) {
  rt::Ref<rt::Object> made;
  const bool recorded = world::Object::load(in, 81, rt::nativeFunction(
                                  [&made](rt::Args args) {
                                    made = args.size() > 0 ? args[0].as<rt::Object>() : nullptr;
                                    return rt::Dynamic();
                                  },
                                  1));
  // An empty record (a null id) is all there is; after any other the player
  // fields follow, and are read even when the record made nothing (a kind
  // this game lacks), since a list of records goes on after them.
  if (!recorded) return nullptr;
  const int32_t location = in->readUInt16();
  const bool paused = in->readByte() == 1;
  const rt::String hidden = in->readStr();
  const int32_t droneId = in->readUInt16();
  int32_t droneX = 0, droneY = 0, prevX = 0, prevY = 0;
  rt::String prevArea;
  if (droneId != kNone16) {
    droneX = in->readInt32();
    droneY = in->readInt32();
    prevArea = in->readStr();
    prevX = in->readInt32();
    prevY = in->readInt32();
  }
  rt::Ref<mining::Player> player = rt::as<mining::Player>(made);
  // Nothing made, or a record of another kind of object: no player fields
  // to set.
  if (!player) return nullptr;
  player->__location_id = location == kNone16 ? -1 : location;
  if (player->paused) player->paused->set(rt::Dynamic(paused));
  if (player->hidden) player->hidden->set(hidden.isNull() ? rt::Dynamic() : rt::Dynamic(hidden));
  if (rt::Ref<world::vehicle::Vehicle> v = player->vehicle) {
    const int32_t id = droneId == kNone16 ? -1 : droneId;
    if (resolveDrone)
      v->set_droneArea(id < 0 ? nullptr : rt::Ref<rt::Object>(world::Area::getById(id)));
    else
      v->__drone_area_id = id;
    v->droneX = droneX;
    v->droneY = droneY;
    v->dronePrevArea = prevArea;
    v->dronePrevX = prevX;
    v->dronePrevY = prevY;
  }
  return player;
}

}  // namespace mining::network
