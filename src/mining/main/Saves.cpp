// The save format: the envelope of a save (version word, header, record
// order, lengths, end marks), written whole or not at all, and read back.
#include "mining/Main.hpp"

#include "mining/Iteration.hpp"
#include "mining/main/Internal.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/Application.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesOutput.hpp"

#include <cmath>
#include <cstdint>

namespace mining {

using rt::Dynamic;
using rt::String;
using main_detail::interiorOf;
using main_detail::recordable;

namespace {

// NaN is caught first because it fails both comparisons below and would reach the cast, which is
// undefined for it. The bounds are tested as doubles before the cast, so what gets converted
// already fits: 300.0 with the range -128 to 127 gives 127.
int32_t clampInt(double v, int32_t lo, int32_t hi) {
  if (std::isnan(v)) return 0;
  return v < lo ? lo : v > hi ? hi : static_cast<int32_t>(v);
}

}  // namespace

// writeHeader combines these three: saveTime plus the stretch from loadTime to lastSaveTime. With
// saveTime 1000, loadTime 200 and a save at 500 the header records 1300, so all three have to use
// the unit of time().
double Main::lastSaveTime = 0;
double Main::saveTime = 0;
double Main::loadTime = 0;

rt::Ref<Main> Main::running() { return rt::as<Main>(orvexfl::Application::instance); }

void Main::saveObject(const rt::Dynamic& object, const rt::Ref<rt::io::Output>& out) {
  world::Object::save(object.as<world::Object>(), out, true);
}

// Object::load hands its result to a callback instead of returning it. The callback writes to a
// local by reference, so it must not be called after this method has returned, and the object must
// have arrived by the time load comes back.
rt::Dynamic Main::loadObject(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::Dynamic created;
  rt::Ref<rt::Function> keep = rt::nativeFunction([&created](rt::Args a) {
    created = a.empty() ? rt::Dynamic() : a[0];
    return rt::Dynamic();
  });
  world::Object::load(in, version, keep);
  // Null here means that the callback did not run, ran without arguments or was given null.
  if (created.isNull()) rt::throwString("Object record gave no object");
  return created;
}

// The bytes go to a local buffer that is handed out only at the end, so a throw on the way gives
// the caller nothing partial. After the version word the order is header, state, areas, remote
// players, location, which is what readHeader and readBodySteps expect; a change of layout here
// needs a matching version test there.
rt::Ref<rt::io::Bytes> Main::makeSave(const rt::Dynamic& player, const rt::Ref<rt::DynStringMap>& remotePlayers,
                                      const rt::Ref<world::Area>& area) {
  if (player.isNull()) rt::throwString("No player to save.");
  if (!area) rt::throwString("No area to save.");
  rt::Ref<Player> p = player.as<Player>();
  rt::Ref<world::Areas> areas = p ? p->areas : nullptr;
  if (!areas) rt::throwString("The player has no areas to save.");
  // Everything the location tail needs is checked before the first byte.
  rt::Ref<world::RideableObject> vehicle = area->get_vehicle().as<world::RideableObject>();
  rt::Ref<world::Area> outer;
  if (vehicle) {
    outer = rt::as<world::Area>(vehicle->get_area());
    if (!outer) rt::throwString("The vehicle of the area stands in no area.");
  }
  rt::Ref<Main> app = running();
  const rt::Ref<rt::Object> previous = app ? app->player : nullptr;
  // While the save is written, the running application's player is the one being saved. Restore
  // puts the former one back on return and on a throw alike.
  if (app) app->player = p;
  struct Restore {
    rt::Ref<Main> app;
    rt::Ref<rt::Object> previous;
    ~Restore() {
      if (app) app->player = previous;
    }
  } restore{app, previous};

  rt::Ref<rt::io::BytesOutput> out = rt::make<rt::io::BytesOutput>();
  out->writeUInt16(SAVE_VERSION);
  writeHeader(out, player);
  if (!p->state) rt::throwString(rt::kNullObjectReference);
  p->state->write(out);
  areas->write(out);
  if (remotePlayers) {
    for (const rt::String& name : remotePlayers->keys()) {
      out->writeStr(recordable(name, "Remote player name"));
      saveRemotePlayer(remotePlayers->get(name), out);
    }
  }
  // Ends the list of remote players: the reader takes names until readStr gives null. It is
  // written even without a map of remote players, since from version 75 on the reader looks for it
  // regardless.
  out->writeUInt16(rt::io::kNullStringLength);
  if (vehicle) {
    out->writeStr(recordable(vehicle->infoId(), "Vehicle id"));
    out->writeInt32(vehicle->xPos);
    out->writeInt32(vehicle->yTile);
    out->writeStr(recordable(outer->id, "Area id"));
    // The record follows only if the saved areas lack this id. The reader makes the same test on
    // the registry it has just read; if the two sides disagreed, the bytes after the id would be
    // misread.
    if (!areas->exists(outer->id)) outer->write(out);
  } else {
    out->writeUInt16(rt::io::kNullStringLength);
    // The test uses the player's location, not the id of the area, because the reader looks up and
    // reads the record under that location.
    if (!areas->exists(p->location)) area->write(out);
  }
  out->flush();
  out->close();
  return out->getBytes();
}

void Main::writeHeader(const rt::Ref<rt::io::Output>& out, const rt::Dynamic& player) {
  rt::Ref<Player> p = player.as<Player>();
  rt::Ref<world::Area> area;
  // For a player in a vehicle the name comes from the area the vehicle stands in.
  if (p) area = rt::as<world::Area>(p->vehicle ? p->vehicle->get_area() : p->get_area());
  out->writeStr(area ? recordable(area->get_name(), "Area name") : rt::String());
  rt::Ref<Main> app = running();
  const double hour = app ? app->getTargetTime() : DEFAULT_GAME_HOUR;
  // The hour is cut to a whole number and stored in one signed byte, which readHeader takes back
  // with readInt8: 13.7 is stored as 13.
  out->writeInt8(clampInt(std::floor(hour), -128, 127));
  saveObject(player, out);
  lastSaveTime = time();
  // Adding 0.5 before the floor rounds to the nearest whole number (1300.6 becomes 1301), and the
  // clamp keeps a huge total from overflowing the 32-bit field. lastSaveTime has to be set first,
  // as the sum uses it.
  out->writeInt32(clampInt(std::floor(saveTime + lastSaveTime - loadTime + 0.5), INT32_MIN, INT32_MAX));
}

// The fields are read in stream order, so the version tests cannot be rearranged. A version 45
// save has the area name but takes the default hour; a version 30 save has neither and carries the
// player's location as a string behind the player.
rt::Ref<rt::Anon> Main::readHeader(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::String areaName = version >= 43 ? in->readStr() : rt::String();
  int32_t gameTime = version >= 51 ? in->readInt8() : DEFAULT_GAME_HOUR;
  rt::Dynamic player = loadObject(in, version);
  rt::Ref<Player> p = player.as<Player>();
  if (version < 31) {
    // Read even when the loaded object is no Player, so that the time behind it is taken from the
    // right place.
    rt::String location = in->readStr();
    if (p) p->location = location;
  }
  int32_t time = in->readInt32();
  rt::Ref<rt::Anon> h = rt::make<rt::Anon>();
  h->set(rt::Atom("version"), rt::Dynamic(version));
  h->set(rt::Atom("time"), rt::Dynamic(time));
  h->set(rt::Atom("area"), p ? rt::Dynamic(p->location) : rt::Dynamic());
  h->set(rt::Atom("player"), player);
  h->set(rt::Atom("game_time"), rt::Dynamic(gameTime));
  h->set(rt::Atom("area_name"), rt::Dynamic(areaName));
  return h;
}

// The input is left at the version word, which the caller reads before it goes on to readHeader.
// Null and empty data are refused alike.
rt::Ref<rt::io::BytesInput> Main::openSave(const rt::Ref<rt::io::Bytes>& data) {
  if (!data || data->length() == 0) rt::throwString(NO_SAVE_DATA);
  return rt::make<rt::io::BytesInput>(data);
}

int32_t Main::readSaveVersion(const rt::Ref<rt::io::Input>& in) {
  int32_t version = in->readUInt16();
  // Both ends of the range are accepted. The version tests of the later readers rely on a number
  // between these two constants.
  if (version < OLDEST_SAVE_VERSION || version > SAVE_VERSION) rt::throwString(BAD_SAVE_VERSION);
  return version;
}

namespace {

// Old saves (before 70) did not keep the seen items: every stack in the
// structures' inventories counts as seen (by its definition's id). A
// structure's own inventory is walked directly; a subclass a script made may
// answer another kind, which is read by name.
void markStructureItemsSeen(const rt::Ref<world::Areas>& areas, const rt::Ref<rt::StringMap<bool>>& seen) {
  if (!seen) return;
  for (const rt::String& id : areas->map->keys()) {
    rt::Ref<world::Area> a = areas->map->get(id);
    if (!a || !a->structures) continue;
    for (const rt::Ref<orvex::pack::Boundable>& b : a->structures->objectList->items()) {
      rt::Ref<structure::Structure> s = rt::Dynamic(b).as<structure::Structure>();
      if (!s) continue;
      rt::Dynamic inv = s->accessInventory();
      if (inv.isNull()) continue;
      if (rt::Ref<item::BaseInventory> own = inv.as<item::BaseInventory>()) {
        rt::Ref<item::_Inventory::ItemIterator> stacks = own->getItems();
        while (stacks->hasNext())
          if (rt::Ref<item::ItemData> stack = stacks->next(); stack && stack->item && !stack->item->id.isNull())
            seen->set(stack->item->id, true);
        continue;
      }
      bool found = false;
      rt::Dynamic stacks = rt::ByName::callScript(inv, rt::Atom("getItems"), {rt::Dynamic()}, &found);
      // Without a getItems to call, the inventory's stacks field is tried; if that is null too,
      // the structure is passed over.
      if (!found) stacks = rt::ByName::scriptField(inv, rt::Atom("stacks"));
      if (stacks.isNull()) continue;
      // The stacks are walked as a script walks a collection.
      rt::Dynamic it = rt::Reflect::iterator(stacks);
      while (Iteration::hasNext(it)) {
        rt::Dynamic stack = Iteration::next(it);
        rt::Dynamic item = rt::ByName::scriptField(stack, rt::Atom("item"));
        // An entry without an item object may still carry the id as its own name.
        rt::Dynamic name = item.isNull() ? rt::ByName::scriptField(stack, rt::Atom("name"))
                                         : rt::ByName::scriptField(item, rt::Atom("id"));
        if (!name.isNull()) seen->set(name.toString(), true);
      }
    }
  }
}

}  // namespace

// Runs the stepwise read to its end in one call. The local stays alive for the whole run, so its
// address can be handed to the steps.
rt::Ref<world::Area> Main::readBody(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& player,
                                    const rt::Dynamic& state, const rt::Ref<rt::DynStringMap>& remote,
                                    bool granted) {
  rt::Ref<world::Area> area;
  readBodySteps(in, version, player, state, remote, granted, &area).runWhole();
  return area;
}

// The parameters are taken by value so that they live in the coroutine's frame between steps,
// where a reference could outlast what it refers to. `read` is the exception: the caller must keep
// its target alive until the steps end. The target is filled last, so a read that breaks off
// leaves it null.
MINING_STEPS Steps Main::readBodySteps(rt::Ref<rt::io::Input> in, int32_t version, rt::Dynamic player,
                                       rt::Dynamic state, rt::Ref<rt::DynStringMap> remote, bool granted,
                                       rt::Ref<world::Area>* read) {
  *read = nullptr;
  rt::Ref<Player> p = player.as<Player>();
  if (!p) rt::throwString(rt::kNullObjectReference);
  if (version >= 66) {
    rt::Ref<State> s = state.as<State>();
    if (!s) rt::throwString(rt::kNullObjectReference);
    s->readQuests(in, version, granted);
    s->readVars(in, version, granted);
    s->readContacts(in, version, granted);
    s->readRecipes(in, version, granted);
    p->state = s;
    co_yield Steps::pause;
  }
  rt::Ref<world::Areas> areas = rt::make<world::Areas>();
  {
    Steps list = world::Areas::readSteps(in, version, areas);
    co_await list;
  }
  // Set only once the whole list has been read, so a pause or a throw midway leaves the player's
  // former areas in place.
  p->areas = areas;
  if (version >= 75) {
    for (;;) {
      rt::String name = in->readStr();
      if (name.isNull()) break;
      // The record is read even without a map to keep it in, because its bytes have to be passed
      // to reach the next name.
      rt::Dynamic other = loadRemotePlayer(areas, in, version);
      if (remote) remote->set(name, other);
      co_yield Steps::pause;
    }
  }
  rt::Ref<world::Area> area;
  // Saves before version 61 have no marker; the null used in its place leads to the branches that
  // go by the player's location.
  rt::String marker = version >= 61 ? in->readStr() : rt::String();
  if (!marker.isNull()) {
    int32_t x = in->readInt32();
    int32_t y = in->readInt32();
    rt::String outerId = in->readStr();
    rt::Ref<world::Area> outer;
    if (areas->exists(outerId)) {
      outer = areas->get(outerId);
    } else {
      Steps record = world::Area::readAreaSteps(outerId, in, version, nullptr, &outer);
      co_await record;
    }
    rt::Dynamic vehicle = outer ? getVehicle(outer, marker, x, y) : rt::Dynamic();
    if (!vehicle.isNull()) {
      area = interiorOf(vehicle, areas);
    } else if (outer) {
      // The vehicle was not found at its saved place, so the player is put into the outer area at
      // that position.
      p->location = outer->id;
      p->setPosition(x, y, true);
      area = outer;
    }
  } else if (areas->exists(p->location)) {
    area = areas->get(p->location);
  } else {
    Steps record = world::Area::readAreaSteps(p->location, in, version, nullptr, &area);
    co_await record;
  }
  if (!area) rt::throwString(AREA_CORRUPT);
  if (version < 70) markStructureItemsSeen(areas, p->seen_items);
  *read = area;
}

}  // namespace mining
