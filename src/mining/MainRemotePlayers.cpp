// The remote players' records in a save and the vehicles their location
// tails name.
#include "mining/Main.hpp"

#include "mining/MainInternal.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Event.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

#include <cstdint>

namespace mining {

using rt::Dynamic;
using rt::String;
using main_detail::fieldOf;
using main_detail::setFieldOf;
using main_detail::callOn;
using main_detail::textOf;
using main_detail::recordable;
using main_detail::numericOf;
using main_detail::areaOf;
using main_detail::definitionId;
using main_detail::pixel;

namespace {

// The player's lock, when it has one, for the length of a scope.
class PlayerLock {
 public:
  // The mutex is read once and kept, so the destructor releases the very one that was acquired,
  // even if the player's field changes meanwhile. A player without a mutex is simply not locked.
  explicit PlayerLock(const rt::Dynamic& player) : mutex_(fieldOf(player, "mutex")) {
    if (!mutex_.isNull()) callOn(mutex_, "acquire", {});
  }
  ~PlayerLock() {
    if (!mutex_.isNull()) rt::Reflect::callField(mutex_, rt::Atom("release"), {});
  }

 private:
  rt::Dynamic mutex_;
};

// Rebuilds the player's position word and flags after its riding state changed
// (bit 0: facing right, bit 1: riding), under the player's lock.
void placeWord(const rt::Dynamic& player, const rt::Dynamic& from, bool riding) {
  // Held to the end of the function, so code taking the same mutex sees position and flags change
  // together.
  PlayerLock lock(player);
  setFieldOf(player, "__x", fieldOf(from, "xPos"));
  setFieldOf(player, "__y", fieldOf(from, "yTile"));
  rt::Dynamic renderer = fieldOf(from, "renderer");
  int32_t flags = 0;
  // No renderer counts as facing right. Riding with a scaleX of 1 gives 1 | 2 = 3; on foot with a
  // scaleX of -1 gives 0.
  if (renderer.isNull() || fieldOf(renderer, "scaleX").toFloat() > 0) flags |= 1;
  if (riding) flags |= 2;
  setFieldOf(player, "__flags", rt::Dynamic(flags));
}

// Sent for both changes, leaving the vehicle and taking it back, so a listener has to read the
// player's state to tell which one happened.
void dispatchMount(const rt::Dynamic& player) {
  callOn(player, "dispatchEvent", {rt::Dynamic(rt::make<rt::Event>(rt::Atom("mount")))});
}

// Keeps the count of players whose drone is in an area; a null area is ignored, so callers need
// not test first.
void moveDrones(const rt::Ref<mining::world::Area>& area, int32_t delta) {
  if (area) area->dronePlayers += delta;
}

}  // namespace

// Writes the ban data, the player's object record and a tail naming the vehicle whose interior the
// player is in. A riding player is taken off the vehicle for the record and put back afterwards.
// loadRemotePlayer reads the same order, so the two must change together.
void Main::saveRemotePlayer(const rt::Dynamic& player, const rt::Ref<rt::io::Output>& out) {
  if (player.isNull()) rt::throwString("Null Object Reference");
  out->writeStr(recordable(textOf(fieldOf(player, "__ban_data")), "Ban data"));
  // These five values are read before anything is changed, since PutBack restores the player from
  // them.
  const rt::Dynamic location = fieldOf(player, "location");
  const rt::Dynamic vehicle = fieldOf(player, "vehicle");
  const rt::Dynamic prevLocation = fieldOf(player, "prevLocation");
  const rt::Dynamic prevX = fieldOf(player, "prevX");
  const rt::Dynamic prevY = fieldOf(player, "prevY");
  if (!vehicle.isNull()) {
    rt::Ref<world::Areas> areas = fieldOf(player, "areas").as<world::Areas>();
    rt::Ref<world::Area> droneArea = areaOf(fieldOf(vehicle, "droneArea"));
    if (droneArea) {
      rt::Dynamic carrier = droneArea->get_vehicle();
      // The drone area's vehicle no longer stands in an area, so the drone is moved to where it
      // was, in its destroyedArea. This change to the ridden vehicle stays after the save; PutBack
      // does not undo it.
      if (!carrier.isNull() && fieldOf(carrier, "area").isNull()) {
        setFieldOf(vehicle, "droneX", fieldOf(carrier, "xPos"));
        setFieldOf(vehicle, "droneY", fieldOf(carrier, "yTile"));
        // The old area is counted down before droneArea is reassigned, then the new one is counted
        // up, which keeps the totals balanced.
        moveDrones(droneArea, -1);
        droneArea = areaOf(fieldOf(carrier, "destroyedArea"));
        setFieldOf(vehicle, "droneArea", rt::Dynamic(droneArea));
        moveDrones(droneArea, 1);
      }
    }
    rt::Dynamic definition = fieldOf(vehicle, "vinfo");
    if (definition.isNull()) definition = fieldOf(vehicle, "info");
    rt::Ref<world::Area> standing;
    // Picks where the player stands in the record: inside a vehicle that has an interior and at
    // least 1 health, else at the drone's position, else beside the vehicle. A health of 0.5
    // already fails the first case.
    if (!fieldOf(definition, "interior").isNull() && fieldOf(vehicle, "health").toFloat() >= 1) {
      callOn(player, "setPosition", {fieldOf(definition, "x"), fieldOf(definition, "y"), rt::Dynamic(true)});
      standing = areaOf(callOn(vehicle, "getInterior", {rt::Dynamic(areas)}));
    } else if (droneArea) {
      callOn(player, "setPosition", {fieldOf(vehicle, "droneX"), fieldOf(vehicle, "droneY"), rt::Dynamic(true)});
      standing = droneArea;
      rt::Dynamic prevArea = fieldOf(vehicle, "dronePrevArea");
      rt::Ref<world::Area> prev = areaOf(prevArea);
      // The previous area is stored by its id; a value that is not an area is passed on as it is.
      setFieldOf(player, "prevLocation", prev ? rt::Dynamic(prev->id) : prevArea);
      setFieldOf(player, "prevX", fieldOf(vehicle, "dronePrevX"));
      setFieldOf(player, "prevY", fieldOf(vehicle, "dronePrevY"));
    } else {
      callOn(vehicle, "dismountPos", {player});
      standing = areaOf(fieldOf(vehicle, "area"));
    }
    // Without a standing area the old location is kept.
    if (standing) setFieldOf(player, "location", rt::Dynamic(standing->id));
    setFieldOf(player, "vehicle", rt::Dynamic());
    placeWord(player, player, false);
    dispatchMount(player);
  }
  // The riding state is put back also when the record fails to write.
  struct PutBack {
    const rt::Dynamic& player;
    const rt::Dynamic &location, &vehicle, &prevLocation, &prevX, &prevY;
    // The first four fields are restored for every player, the rest only for one who was riding.
    // The vehicle is set before the mount event goes out, so listeners find the player riding
    // again.
    ~PutBack() {
      rt::Reflect::setProperty(player, rt::Atom("location"), location);
      rt::Reflect::setProperty(player, rt::Atom("prevLocation"), prevLocation);
      rt::Reflect::setProperty(player, rt::Atom("prevX"), prevX);
      rt::Reflect::setProperty(player, rt::Atom("prevY"), prevY);
      if (vehicle.isNull()) return;
      rt::Reflect::setProperty(player, rt::Atom("vehicle"), vehicle);
      placeWord(player, vehicle, true);
      dispatchMount(player);
    }
  };
  {
    // The inner block makes the restore happen before the tail is written, and also when
    // saveObject throws.
    PutBack back{player, location, vehicle, prevLocation, prevX, prevY};
    saveObject(player, out);
  }
  rt::Ref<world::Area> area = world::Area::getById(numericOf(fieldOf(player, "__location_id")));
  rt::Dynamic carrier = area ? area->get_vehicle() : rt::Dynamic();
  if (carrier.isNull()) {
    // A null string's length stands alone as the whole tail; the loader reads it as a null marker
    // and expects no position or area id.
    out->writeUInt16(rt::io::kNullStringLength);
    return;
  }
  rt::Ref<world::Area> outer = areaOf(fieldOf(carrier, "area"));
  out->writeStr(recordable(textOf(definitionId(carrier)), "Vehicle id"));
  out->writeInt32(pixel(carrier, "xPos"));
  out->writeInt32(pixel(carrier, "yTile"));
  out->writeStr(outer ? recordable(outer->id, "Area id") : rt::String());
}

rt::Dynamic Main::loadRemotePlayer(const rt::Ref<world::Areas>& areas, const rt::Ref<rt::io::Input>& in,
                                   int32_t version) {
  // Saves before version 77 hold no ban data. Reading it from a version 76 save would take bytes
  // of the object record and shift everything after it.
  rt::String ban = version >= 77 ? in->readStr() : rt::String();
  rt::Dynamic player = loadObject(in, version);
  setFieldOf(player, "__ban_data", rt::Dynamic(ban));
  rt::String marker = in->readStr();
  rt::Ref<world::Area> area;
  if (!marker.isNull()) {
    int32_t x = in->readInt32();
    int32_t y = in->readInt32();
    rt::String outerId = in->readStr();
    rt::Ref<world::Area> outer = areas ? areas->__get(outerId) : nullptr;
    // By now the whole tail has been read, so the input stands at the next record even though the
    // player is returned without an area.
    if (!outer) return player;
    rt::Dynamic vehicle = getVehicle(outer, marker, x, y);
    if (!vehicle.isNull()) {
      area = areaOf(callOn(vehicle, "getInterior", {rt::Dynamic(areas)}));
    } else {
      // The vehicle is not found at its saved place, so the player is set down at that spot in the
      // outer area instead.
      setFieldOf(player, "location", rt::Dynamic(outer->id));
      callOn(player, "setPosition", {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(true)});
      area = outer;
    }
  } else if (areas) {
    area = areas->__get(textOf(fieldOf(player, "location")));
  }
  // The area and its numeric id are set together, and only when an area was found;
  // saveRemotePlayer later finds the area through that id.
  if (area) {
    setFieldOf(player, "area", rt::Dynamic(area));
    setFieldOf(player, "__location_id", rt::Dynamic(area->__id));
  }
  return player;
}

// Finds a vehicle by its definition id and exact position, taking the first match in list order.
// The position goes through the same pixel call that saveRemotePlayer used for writing, so the
// whole numbers can be compared directly: saved at 120, 40, an object at 121, 40 does not match.
rt::Dynamic Main::getVehicle(const rt::Ref<world::Area>& area, const rt::String& id, int32_t x, int32_t y) {
  if (!area || !area->objects || id.isNull()) return rt::Dynamic();
  for (const rt::Ref<orvex::pack::Boundable>& b : area->objects->objectList->items()) {
    rt::Dynamic o(b);
    if (o.isNull() || textOf(definitionId(o)) != id) continue;
    if (pixel(o, "xPos") == x && pixel(o, "yTile") == y) return o;
  }
  return rt::Dynamic();
}

}  // namespace mining
