// The save format: the envelope of a save (version word, header, record
// order, lengths, end marks), written whole or not at all, and read back.
#include "mining/Main.hpp"

#include "mining/MainInternal.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "platform/Application.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesOutput.hpp"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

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

// Looks the class up by its registered name at each call, so statics can be called without
// including the class's header. A name that is not registered throws, so callers never have to
// test the result.
rt::Dynamic classValue(const char* name) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName(name);
  if (!ci) rt::throwString(std::string("Class not available: ") + name);
  return rt::Dynamic(ci->value());
}

// NaN is caught first because it fails both comparisons and would reach the cast. The limits are
// applied before the cast, since casting a double outside the int32_t range is undefined. The cast
// cuts toward zero, so callers floor beforehand: 300.0 within -128..127 gives 127.
int32_t clampInt(double v, int32_t lo, int32_t hi) {
  if (std::isnan(v)) return 0;
  return v < lo ? lo : v > hi ? hi : static_cast<int32_t>(v);
}

}  // namespace

// The time() of the last written header. save refuses to run again within one second of it, and
// writeHeader adds it to the played time.
double Main::lastSaveTime = 0;
// Played time carried over from before loadTime. The record stores saveTime plus what has passed
// since loadTime.
double Main::saveTime = 0;
double Main::loadTime = 0;

// Callers test the result for null and carry on without an application.
rt::Ref<Main> Main::running() { return rt::as<Main>(orvexfl::Application::instance); }

void Main::saveObject(const rt::Dynamic& object, const rt::Ref<rt::io::Output>& out) {
  callOn(classValue(OBJECT_CLASS), "save", {object, rt::Dynamic(out), rt::Dynamic(true)});
}

// The object class hands its result to a callback instead of returning it. The callback writes to
// a local captured by reference, so it must run before load returns; a load that never calls it,
// or passes null, ends in the throw below.
rt::Dynamic Main::loadObject(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::Dynamic created;
  rt::Ref<rt::Function> keep = rt::nativeFunction([&created](rt::Args a) {
    created = a.empty() ? rt::Dynamic() : a[0];
    return rt::Dynamic();
  });
  callOn(classValue(OBJECT_CLASS), "load", {rt::Dynamic(in), rt::Dynamic(version), rt::Dynamic(keep)});
  if (created.isNull()) rt::throwString("Object record gave no object");
  return created;
}

// Writes the version word, header, state, areas, remote players with their end mark, and last the
// location tail. readHeader and readBody take the same order without any tags between the parts,
// so a change here needs a matching, version-gated change there. All failures throw, and the bytes
// are handed out only once complete.
rt::Ref<rt::io::Bytes> Main::makeSave(const rt::Dynamic& player, const rt::Ref<rt::DynStringMap>& remotePlayers,
                                      const rt::Ref<world::Area>& area) {
  if (player.isNull()) rt::throwString("No player to save.");
  if (!area) rt::throwString("No area to save.");
  rt::Ref<world::Areas> areas = fieldOf(player, "areas").as<world::Areas>();
  if (!areas) rt::throwString("The player has no areas to save.");
  // Everything the location tail needs is checked before the first byte.
  rt::Dynamic vehicle = area->get_vehicle();
  // For a vehicle's interior, the area the vehicle itself stands in. The tail names this one, and
  // the interior is found again through the vehicle when reading.
  rt::Ref<world::Area> outer;
  if (!vehicle.isNull()) {
    outer = areaOf(fieldOf(vehicle, "area"));
    if (!outer) rt::throwString("The vehicle of the area stands in no area.");
  }
  rt::Ref<Main> app = running();
  // While the save is written, the application's "player" is the player being saved, so code that
  // reaches it through the application sees the same one. Without an application, or without that
  // field, nothing is swapped.
  const bool swap = app && rt::Reflect::hasField(rt::Dynamic(app), rt::Atom("player"));
  const rt::Dynamic previous = swap ? fieldOf(rt::Dynamic(app), "player") : rt::Dynamic();
  if (swap) setFieldOf(rt::Dynamic(app), "player", player);
  // The destructor puts the earlier player back on the normal return and on a throw from any write
  // below.
  struct Restore {
    rt::Ref<Main> app;
    bool swap;
    rt::Dynamic previous;
    ~Restore() {
      if (swap) rt::Reflect::setProperty(rt::Dynamic(app), rt::Atom("player"), previous);
    }
  } restore{app, swap, previous};

  rt::Ref<rt::io::BytesOutput> out = rt::make<rt::io::BytesOutput>();
  // Must come first: the reader needs the version before it can tell which fields follow.
  out->writeUInt16(SAVE_VERSION);
  writeHeader(out, player);
  callOn(fieldOf(player, "state"), "write", {rt::Dynamic(out)});
  areas->write(out);
  // A null map writes no entries, but the end mark after the loop is still written.
  if (remotePlayers) {
    for (const rt::String& name : remotePlayers->keys()) {
      out->writeStr(recordable(name, "Remote player name"));
      saveRemotePlayer(remotePlayers->get(name), out);
    }
  }
  // Ends the list of remote players. It stands where the next name's length would be, so the
  // reader gets a null string and leaves its loop.
  out->writeUInt16(rt::io::kNullStringLength);
  if (!vehicle.isNull()) {
    // A string here, rather than the null mark, tells the reader that the player is inside a
    // vehicle. Id, position and outer area id follow in the order readBody takes them.
    out->writeStr(recordable(textOf(definitionId(vehicle)), "Vehicle id"));
    out->writeInt32(pixel(vehicle, "xPos"));
    out->writeInt32(pixel(vehicle, "yTile"));
    out->writeStr(recordable(outer->id, "Area id"));
    // The outer area is written in full only when the areas record lacks it. The reader makes the
    // same test on the areas it has read, so both conditions must stay alike or the stream is read
    // out of step.
    if (!areas->exists(outer->id)) outer->write(out);
  } else {
    out->writeUInt16(rt::io::kNullStringLength);
    // The test uses the player's location and not the area's id, because the location is what the
    // reader has at this point.
    if (!areas->exists(textOf(fieldOf(player, "location")))) area->write(out);
  }
  out->flush();
  out->close();
  return out->getBytes();
}

// Writes area name, hour, player object and played time, in the order readHeader expects for the
// newest version.
void Main::writeHeader(const rt::Ref<rt::io::Output>& out, const rt::Dynamic& player) {
  rt::Dynamic vehicle = fieldOf(player, "vehicle");
  // A player in a vehicle is listed under the name of the area the vehicle stands in, not of its
  // interior. Without an area a null string is written.
  rt::Ref<world::Area> area = areaOf(vehicle.isNull() ? fieldOf(player, "area") : fieldOf(vehicle, "area"));
  out->writeStr(area ? recordable(area->get_name(), "Area name") : rt::String());
  rt::Ref<Main> app = running();
  // The hour comes from the application's getTargetTime if it has one, otherwise from its
  // game_time field, otherwise it stays at the default.
  double hour = DEFAULT_GAME_HOUR;
  if (app) {
    bool found = false;
    rt::Dynamic t = rt::Reflect::callField(rt::Dynamic(app), rt::Atom("getTargetTime"), rt::Args(), &found);
    if (found)
      hour = t.toFloat();
    else if (rt::Reflect::hasField(rt::Dynamic(app), rt::Atom("game_time")))
      hour = fieldOf(rt::Dynamic(app), "game_time").toFloat();
  }
  // The hour has one signed byte in the record. Flooring comes first so that 13.7 is stored as 13
  // and -0.5 as -1.
  out->writeInt8(clampInt(std::floor(hour), -128, 127));
  saveObject(player, out);
  lastSaveTime = time();
  // Rounds to the nearest whole number: with saveTime 100, loadTime 20 and lastSaveTime 50.4 the
  // sum is 130.4, and 130 is written. lastSaveTime must be set on the line before, or the time
  // since the previous save is lost.
  out->writeInt32(clampInt(std::floor(saveTime + lastSaveTime - loadTime + 0.5), INT32_MIN, INT32_MAX));
}

rt::Ref<rt::Anon> Main::readHeader(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::String areaName = version >= 43 ? in->readStr() : rt::String();
  int32_t gameTime = version >= 51 ? in->readInt8() : DEFAULT_GAME_HOUR;
  rt::Dynamic player = loadObject(in, version);
  // Before version 31 the location follows the object record as a string of its own and has to be
  // put on the player by hand.
  if (version < 31) setFieldOf(player, "location", rt::Dynamic(in->readStr()));
  int32_t time = in->readInt32();
  rt::Ref<rt::Anon> h = rt::make<rt::Anon>();
  h->set(rt::Atom("version"), rt::Dynamic(version));
  h->set(rt::Atom("time"), rt::Dynamic(time));
  // Holds the location id from the player, while "area_name" holds the name for display.
  h->set(rt::Atom("area"), fieldOf(player, "location"));
  h->set(rt::Atom("player"), player);
  h->set(rt::Atom("game_time"), rt::Dynamic(gameTime));
  h->set(rt::Atom("area_name"), rt::Dynamic(areaName));
  return h;
}

// Null and empty data end in the same message, so callers need no test of their own.
rt::Ref<rt::io::BytesInput> Main::openSave(const rt::Ref<rt::io::Bytes>& data) {
  if (!data || data->length() == 0) rt::throwString(NO_SAVE_DATA);
  return rt::make<rt::io::BytesInput>(data);
}

// Consumes the version word and leaves the stream at the header. Both limits are themselves
// accepted.
int32_t Main::readSaveVersion(const rt::Ref<rt::io::Input>& in) {
  int32_t version = in->readUInt16();
  if (version < OLDEST_SAVE_VERSION || version > SAVE_VERSION) rt::throwString(BAD_SAVE_VERSION);
  return version;
}

// Continues where readHeader stopped and must be given the same stream, version and player. It
// fills the state, the player's areas and the remote map, and returns the area the player is in;
// it throws rather than return null.
rt::Ref<world::Area> Main::readBody(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& player,
                                    const rt::Dynamic& state, const rt::Ref<rt::DynStringMap>& remote,
                                    bool granted) {
  if (version >= 66) {
    const rt::Dynamic grant(granted);
    callOn(state, "readQuests", {rt::Dynamic(in), rt::Dynamic(version), grant});
    callOn(state, "readVars", {rt::Dynamic(in), rt::Dynamic(version), grant});
    callOn(state, "readContacts", {rt::Dynamic(in), rt::Dynamic(version), grant});
    callOn(state, "readRecipes", {rt::Dynamic(in), rt::Dynamic(version), grant});
  }
  // The state is put on the player only when this body really filled it and the player does not
  // hold it already.
  if (fieldOf(player, "state") != state && rt::Reflect::hasField(player, rt::Atom("state")) && version >= 66)
    setFieldOf(player, "state", state);
  rt::Ref<world::Areas> areas = world::Areas::read(in, version);
  setFieldOf(player, "areas", rt::Dynamic(areas));
  if (version >= 75) {
    for (;;) {
      rt::String name = in->readStr();
      if (name.isNull()) break;
      // The record is read even when no remote map is given, because only reading it moves the
      // stream on to the next name.
      rt::Dynamic p = loadRemotePlayer(areas, in, version);
      if (remote) remote->set(name, p);
    }
  }
  rt::Ref<world::Area> area;
  // Versions before 61 have no marker and are treated like a null one: the player is in no
  // vehicle.
  rt::String marker = version >= 61 ? in->readStr() : rt::String();
  if (!marker.isNull()) {
    int32_t x = in->readInt32();
    int32_t y = in->readInt32();
    rt::String outerId = in->readStr();
    // Takes the outer area from the areas already read; only if it is absent there does its full
    // record follow in the stream.
    rt::Ref<world::Area> outer = areas->exists(outerId) ? areas->get(outerId)
                                                        : world::Area::readArea(outerId, in, version, nullptr);
    rt::Dynamic vehicle = outer ? getVehicle(outer, marker, x, y) : rt::Dynamic();
    if (!vehicle.isNull()) {
      area = areaOf(callOn(vehicle, "getInterior", {rt::Dynamic(areas)}));
    } else if (outer) {
      // The vehicle is not found in the outer area, so the player is set down where it stood and
      // the location is changed to match.
      setFieldOf(player, "location", rt::Dynamic(outer->id));
      callOn(player, "setPosition", {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(true)});
      area = outer;
    }
  } else {
    rt::String location = textOf(fieldOf(player, "location"));
    area = areas->exists(location) ? areas->get(location) : world::Area::readArea(location, in, version, nullptr);
  }
  if (!area) rt::throwString(AREA_CORRUPT);
  // For saves before version 70, the items lying in the inventories of the areas' structures are
  // marked as seen.
  if (version < 70) {
    rt::Dynamic seen = fieldOf(player, "seen_items");
    for (const rt::String& id : areas->map->keys()) {
      rt::Ref<world::Area> a = areas->map->get(id);
      if (!a || !a->structures) continue;
      for (const rt::Ref<orvex::pack::Boundable>& b : a->structures->objectList->items()) {
        rt::Ref<structure::Structure> s = rt::Dynamic(b).as<structure::Structure>();
        if (!s) continue;
        rt::Dynamic inv = s->accessInventory();
        if (inv.isNull()) continue;
        bool found = false;
        const rt::Dynamic noFilter;
        // getItems is called with a single null argument. An inventory without that method is read
        // through its "stacks" field.
        rt::Dynamic stacks = rt::Reflect::callField(inv, rt::Atom("getItems"), rt::Args(&noFilter, 1), &found);
        if (!found) stacks = fieldOf(inv, "stacks");
        if (stacks.isNull() || seen.isNull()) continue;
        rt::Dynamic it = rt::Reflect::iterator(stacks);
        while (!it.isNull() && callOn(it, "hasNext", {}).toBool()) {
          rt::Dynamic stack = callOn(it, "next", {});
          rt::Dynamic item = fieldOf(stack, "item");
          // A stack that holds an item is marked by the item's id, one without an item by its own
          // name.
          rt::Dynamic name = item.isNull() ? fieldOf(stack, "name") : fieldOf(item, "id");
          if (!name.isNull()) callOn(seen, "set", {name, rt::Dynamic(true)});
        }
      }
    }
  }
  return area;
}

}  // namespace mining
