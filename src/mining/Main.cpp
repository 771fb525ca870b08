#include "mining/Main.hpp"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "mining/network/CloudSaves.hpp"
#include "mining/structure/Structure.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/File.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Event.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Utf8.hpp"
#include "runtime/io/Zlib.hpp"

#include "Version.hpp"
#include "platform/geom/Point.hpp"
// ==== item-helpers ====
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/Math.hpp"
// ==== end item-helpers ====

namespace mining {

// ==== start-up ====
Main::Main()
    : AdvApp(KELVANE_TITLE, "data/fonts/font.fnt", 256, 144, rt::make<platform::geom::Point>(16, 16), false, true, 1) {}

void Main::construct() {}
// ==== end start-up ====

// ==== frame-and-hooks ====
int32_t Main::getUILayer() { return UI_LAYER; }

int32_t Main::getTransitionLayer() { return TRANSITION_LAYER; }
// ==== end frame-and-hooks ====

// ==== front-end ====
// ==== end front-end ====

// ==== data-kinds ====
// ==== end data-kinds ====

// ==== named-events ====
// ==== end named-events ====

// ==== save-format ====
namespace {

// The game's other classes (player, game state, world objects, vehicles) are
// reached by name: their records and fields belong to them.
rt::Dynamic fieldOf(const rt::Dynamic& o, const char* name) {
  return o.isNull() ? rt::Dynamic() : rt::Reflect::getProperty(o, rt::Atom(name));
}

void setFieldOf(const rt::Dynamic& o, const char* name, const rt::Dynamic& v) {
  rt::Reflect::setProperty(o, rt::Atom(name), v);
}

rt::Dynamic callOn(const rt::Dynamic& o, const char* name, std::initializer_list<rt::Dynamic> args) {
  if (o.isNull()) rt::throwString("Null Object Reference");
  bool found = false;
  rt::Dynamic r = rt::Reflect::callField(o, rt::Atom(name), rt::Args(args.begin(), args.size()), &found);
  if (!found) rt::throwString(std::string("Missing method: ") + name + " of " + o.toString().view().data());
  return r;
}

rt::Dynamic classValue(const char* name) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName(name);
  if (!ci) rt::throwString(std::string("Class not available: ") + name);
  return rt::Dynamic(ci->value());
}

rt::String textOf(const rt::Dynamic& v) { return v.isNull() ? rt::String() : v.toString(); }

// A string the string record can hold: longer text is cut (at a UTF-8
// boundary) with a warning, so a save never fails halfway on a long name.
rt::String recordable(const rt::String& s, const char* what) {
  if (s.isNull() || s.view().size() <= rt::io::kMaxStringRecord) return s;
  std::string_view v = s.view();
  size_t n = rt::io::kMaxStringRecord;
  while (n > 0 && (static_cast<uint8_t>(v[n]) & 0xC0) == 0x80) --n;
  RT_TRACE(rt::Dynamic(rt::String(std::string("Warning: ") + what + " cut to " + std::to_string(n) + " bytes")));
  return rt::String(std::string(v.substr(0, n)));
}

// A numeric id that a field may hold as a number or as its decimal text.
int32_t numericOf(const rt::Dynamic& v) {
  if (v.isString()) return rt::parseInt(v.toString().view()).value_or(-1);
  return v.isNull() ? -1 : v.toInt();
}

int32_t clampInt(double v, int32_t lo, int32_t hi) {
  if (std::isnan(v)) return 0;
  return v < lo ? lo : v > hi ? hi : static_cast<int32_t>(v);
}

rt::Ref<mining::world::Area> areaOf(const rt::Dynamic& v) { return v.as<mining::world::Area>(); }

rt::Dynamic definitionId(const rt::Dynamic& object) { return fieldOf(fieldOf(object, "info"), "id"); }

int32_t pixel(const rt::Dynamic& object, const char* axis) { return rt::floatToInt(fieldOf(object, axis).toFloat()); }

// The player's lock, when it has one, for the length of a scope.
class PlayerLock {
 public:
  explicit PlayerLock(const rt::Dynamic& player) : mutex_(fieldOf(player, "mutex")) {
    if (!mutex_.isNull()) callOn(mutex_, "acquire", {});
  }
  ~PlayerLock() {
    if (!mutex_.isNull()) rt::Reflect::callField(mutex_, rt::Atom("release"), {});
  }

 private:
  rt::Dynamic mutex_;
};

}  // namespace

double Main::lastSaveTime = 0;
double Main::saveTime = 0;
double Main::loadTime = 0;

rt::Ref<Main> Main::running() { return rt::as<Main>(orvexfl::Application::instance); }

void Main::saveObject(const rt::Dynamic& object, const rt::Ref<rt::io::Output>& out) {
  callOn(classValue(OBJECT_CLASS), "save", {object, rt::Dynamic(out), rt::Dynamic(true)});
}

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

rt::Ref<rt::io::Bytes> Main::makeSave(const rt::Dynamic& player, const rt::Ref<rt::DynStringMap>& remotePlayers,
                                      const rt::Ref<world::Area>& area) {
  if (player.isNull()) rt::throwString("No player to save.");
  if (!area) rt::throwString("No area to save.");
  rt::Ref<world::Areas> areas = fieldOf(player, "areas").as<world::Areas>();
  if (!areas) rt::throwString("The player has no areas to save.");
  // Everything the location tail needs is checked before the first byte.
  rt::Dynamic vehicle = area->get_vehicle();
  rt::Ref<world::Area> outer;
  if (!vehicle.isNull()) {
    outer = areaOf(fieldOf(vehicle, "area"));
    if (!outer) rt::throwString("The vehicle of the area stands in no area.");
  }
  rt::Ref<Main> app = running();
  const bool swap = app && rt::Reflect::hasField(rt::Dynamic(app), rt::Atom("player"));
  const rt::Dynamic previous = swap ? fieldOf(rt::Dynamic(app), "player") : rt::Dynamic();
  if (swap) setFieldOf(rt::Dynamic(app), "player", player);
  struct Restore {
    rt::Ref<Main> app;
    bool swap;
    rt::Dynamic previous;
    ~Restore() {
      if (swap) rt::Reflect::setProperty(rt::Dynamic(app), rt::Atom("player"), previous);
    }
  } restore{app, swap, previous};

  rt::Ref<rt::io::BytesOutput> out = rt::make<rt::io::BytesOutput>();
  out->writeUInt16(SAVE_VERSION);
  writeHeader(out, player);
  callOn(fieldOf(player, "state"), "write", {rt::Dynamic(out)});
  areas->write(out);
  if (remotePlayers) {
    for (const rt::String& name : remotePlayers->keys()) {
      out->writeStr(recordable(name, "Remote player name"));
      saveRemotePlayer(remotePlayers->get(name), out);
    }
  }
  out->writeUInt16(rt::io::kNullStringLength);
  if (!vehicle.isNull()) {
    out->writeStr(recordable(textOf(definitionId(vehicle)), "Vehicle id"));
    out->writeInt32(pixel(vehicle, "x"));
    out->writeInt32(pixel(vehicle, "y"));
    out->writeStr(recordable(outer->id, "Area id"));
    if (!areas->exists(outer->id)) outer->write(out);
  } else {
    out->writeUInt16(rt::io::kNullStringLength);
    if (!areas->exists(textOf(fieldOf(player, "location")))) area->write(out);
  }
  out->flush();
  out->close();
  return out->getBytes();
}

void Main::writeHeader(const rt::Ref<rt::io::Output>& out, const rt::Dynamic& player) {
  rt::Dynamic vehicle = fieldOf(player, "vehicle");
  rt::Ref<world::Area> area = areaOf(vehicle.isNull() ? fieldOf(player, "area") : fieldOf(vehicle, "area"));
  out->writeStr(area ? recordable(area->getName(), "Area name") : rt::String());
  rt::Ref<Main> app = running();
  double hour = DEFAULT_GAME_HOUR;
  if (app) {
    bool found = false;
    rt::Dynamic t = rt::Reflect::callField(rt::Dynamic(app), rt::Atom("getTargetTime"), rt::Args(), &found);
    if (found)
      hour = t.toFloat();
    else if (rt::Reflect::hasField(rt::Dynamic(app), rt::Atom("game_time")))
      hour = fieldOf(rt::Dynamic(app), "game_time").toFloat();
  }
  out->writeInt8(clampInt(std::floor(hour), -128, 127));
  saveObject(player, out);
  lastSaveTime = platform::System::time();
  out->writeInt32(clampInt(std::floor(saveTime + lastSaveTime - loadTime + 0.5), INT32_MIN, INT32_MAX));
}

rt::Ref<rt::Anon> Main::readHeader(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::String areaName = version >= 43 ? in->readStr() : rt::String();
  int32_t gameTime = version >= 51 ? in->readInt8() : DEFAULT_GAME_HOUR;
  rt::Dynamic player = loadObject(in, version);
  if (version < 31) setFieldOf(player, "location", rt::Dynamic(in->readStr()));
  int32_t time = in->readInt32();
  rt::Ref<rt::Anon> h = rt::make<rt::Anon>();
  h->set(rt::Atom("version"), rt::Dynamic(version));
  h->set(rt::Atom("time"), rt::Dynamic(time));
  h->set(rt::Atom("area"), fieldOf(player, "location"));
  h->set(rt::Atom("player"), player);
  h->set(rt::Atom("game_time"), rt::Dynamic(gameTime));
  h->set(rt::Atom("area_name"), rt::Dynamic(areaName));
  return h;
}

rt::Ref<rt::io::BytesInput> Main::openSave(const rt::Ref<rt::io::Bytes>& data) {
  if (!data || data->length() == 0) rt::throwString(NO_SAVE_DATA);
  return rt::make<rt::io::BytesInput>(data);
}

int32_t Main::readSaveVersion(const rt::Ref<rt::io::Input>& in) {
  int32_t version = in->readUInt16();
  if (version < OLDEST_SAVE_VERSION || version > SAVE_VERSION) rt::throwString(BAD_SAVE_VERSION);
  return version;
}

rt::Dynamic Main::loadData(const rt::Ref<rt::io::Bytes>& data, const rt::Dynamic& colors, const rt::Dynamic& offsets,
                           const rt::Dynamic& info) {
  (void)colors;
  (void)offsets;
  (void)info;
  try {
    rt::Ref<rt::io::BytesInput> in = openSave(data);
    int32_t version = readSaveVersion(in);
    rt::Dynamic state(rt::ClassInfo::byName(STATE_CLASS) ? rt::ClassInfo::byName(STATE_CLASS)->create({})
                                                         : rt::Ref<rt::Object>());
    if (state.isNull()) rt::throwString(std::string("Class not available: ") + STATE_CLASS);
    // The player record of old saves reads its state pieces into the
    // running game's state: it is the new one before the header is read.
    if (rt::Reflect::hasField(rt::Dynamic(rt::Ref<Main>(this)), rt::Atom("state")))
      setFieldOf(rt::Dynamic(rt::Ref<Main>(this)), "state", state);
    rt::Ref<rt::Anon> header = readHeader(in, version);
    rt::Dynamic player = header->get(rt::Atom("player"));
    rt::Ref<rt::DynStringMap> remote = rt::make<rt::DynStringMap>();
    rt::Ref<world::Area> area = readBody(in, version, player, state, remote, true);
    remotePlayers = remote;
    saveTime = header->get(rt::Atom("time")).toFloat();
    loadedState = state;
    loadedArea = area;
    return player;
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    return rt::Dynamic();
  }
}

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
  if (fieldOf(player, "state") != state && rt::Reflect::hasField(player, rt::Atom("state")) && version >= 66)
    setFieldOf(player, "state", state);
  rt::Ref<world::Areas> areas = world::Areas::read(in, version);
  setFieldOf(player, "areas", rt::Dynamic(areas));
  if (version >= 75) {
    for (;;) {
      rt::String name = in->readStr();
      if (name.isNull()) break;
      rt::Dynamic p = loadRemotePlayer(areas, in, version);
      if (remote) remote->set(name, p);
    }
  }
  rt::Ref<world::Area> area;
  rt::String marker = version >= 61 ? in->readStr() : rt::String();
  if (!marker.isNull()) {
    int32_t x = in->readInt32();
    int32_t y = in->readInt32();
    rt::String outerId = in->readStr();
    rt::Ref<world::Area> outer = areas->exists(outerId) ? areas->get(outerId)
                                                        : world::Area::readArea(outerId, in, nullptr, version);
    rt::Dynamic vehicle = outer ? getVehicle(outer, marker, x, y) : rt::Dynamic();
    if (!vehicle.isNull()) {
      area = areaOf(callOn(vehicle, "getInterior", {rt::Dynamic(areas)}));
    } else if (outer) {
      setFieldOf(player, "location", rt::Dynamic(outer->id));
      callOn(player, "setPosition", {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(true)});
      area = outer;
    }
  } else {
    rt::String location = textOf(fieldOf(player, "location"));
    area = areas->exists(location) ? areas->get(location) : world::Area::readArea(location, in, nullptr, version);
  }
  if (!area) rt::throwString(AREA_CORRUPT);
  if (version < 70) {
    rt::Dynamic seen = fieldOf(player, "seen_items");
    for (const rt::String& id : areas->map->keys()) {
      rt::Ref<world::Area> a = areas->map->get(id);
      if (!a || !a->structures) continue;
      for (const rt::Ref<structure::Structure>& s : a->structures->items()) {
        if (!s) continue;
        rt::Dynamic inv = s->accessInventory();
        if (inv.isNull()) continue;
        bool found = false;
        const rt::Dynamic noFilter;
        rt::Dynamic stacks = rt::Reflect::callField(inv, rt::Atom("getItems"), rt::Args(&noFilter, 1), &found);
        if (!found) stacks = fieldOf(inv, "stacks");
        if (stacks.isNull() || seen.isNull()) continue;
        rt::Dynamic it = rt::Reflect::iterator(stacks);
        while (!it.isNull() && callOn(it, "hasNext", {}).toBool()) {
          rt::Dynamic stack = callOn(it, "next", {});
          rt::Dynamic item = fieldOf(stack, "item");
          rt::Dynamic name = item.isNull() ? fieldOf(stack, "name") : fieldOf(item, "id");
          if (!name.isNull()) callOn(seen, "set", {name, rt::Dynamic(true)});
        }
      }
    }
  }
  return area;
}
// ==== end save-format ====

// ==== slots ====
rt::String Main::slot;
rt::Ref<rt::Function> Main::onSaveMessage;

namespace {

void saveMessage(const char* section, const char* key) {
  if (Main::onSaveMessage) {
    rt::callFunction(rt::Dynamic(Main::onSaveMessage), {rt::Dynamic(rt::String(section)), rt::Dynamic(rt::String(key))});
    return;
  }
  RT_TRACE(rt::Dynamic(rt::String(std::string(section) + "/" + key)));
}

rt::Ref<rt::io::Bytes> slotBytes(const rt::String& slot) {
  if (!orvexfl::adv::AdvApp::saves || slot.isNull() || !orvexfl::adv::AdvApp::saves->exists(slot))
    return nullptr;
  return orvexfl::adv::AdvApp::saves->get(slot).as<rt::io::Bytes>();
}

}  // namespace

void Main::inflateSlots() {
  if (!saves) return;
  for (const rt::String& name : saves->keys()) {
    rt::Ref<rt::io::Bytes> bytes = saves->get(name).as<rt::io::Bytes>();
    if (!bytes || bytes->length() < 2) continue;
    const uint8_t b0 = bytes->ptr()[0], b1 = bytes->ptr()[1];
    if ((b0 & 0x0F) != 8 || ((b0 << 8) | b1) % 31 != 0) continue;
    try {
      saves->set(name, rt::Dynamic(rt::io::Zlib::uncompress(bytes)));
    } catch (...) {
      // Not a zlib stream after all (or a damaged one): the bytes stay as stored.
    }
  }
}

bool Main::setSlot(const rt::String& name, const rt::Ref<rt::io::Bytes>& bytes, bool sync) {
  if (!saves) saves = rt::make<rt::DynStringMap>();
  saves->set(name, rt::Dynamic(bytes));
  try {
    if (!_saves) rt::throwString("The saves store is not open");
    if (!_saves->data) _saves->data = rt::make<rt::Anon>();
    _saves->data->set(rt::Atom(name), rt::Dynamic(bytes));
    _saves->flush();
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: slot " + std::string(name.view()) +
                                    " was not stored: " + std::string(rt::currentExceptionValue().toString().view()))));
    return false;
  }
  if (sync) network::CloudSaves::updateSlot(name, bytes);
  return true;
}

rt::Dynamic Main::getSlotHeader(const rt::String& name) {
  rt::Ref<rt::io::Bytes> bytes = slotBytes(name);
  const bool had = bytes && bytes->length() > 0;
  try {
    rt::Ref<rt::io::BytesInput> in = openSave(bytes);
    int32_t version = readSaveVersion(in);
    return rt::Dynamic(readHeader(in, version));
  } catch (...) {
    if (!had) return rt::Dynamic(true);
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    return rt::Dynamic(false);
  }
}

bool Main::remove(const rt::String& name) {
  if (saves) saves->remove(name);
  if (!_saves || !_saves->data || _saves->data->get(rt::Atom(name)).isNull()) return false;
  _saves->data->set(rt::Atom(name), rt::Dynamic());
  try {
    _saves->flush();
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: deleting slot " + std::string(name.view()) + " was not stored: " +
                                    std::string(rt::currentExceptionValue().toString().view()))));
  }
  return true;
}

void Main::deleteSave(const rt::String& name, bool showMessage) {
  if (!remove(name)) return;
  if (showMessage) saveMessage("common", "del_save");
  network::CloudSaves::updateSlot(name, nullptr);
}

rt::String Main::exportSlot(const rt::String& name) {
  try {
    rt::Ref<rt::io::Bytes> bytes = slotBytes(name);
    if (!bytes || bytes->length() == 0) return rt::String();
    return rt::io::Base64::encode(bytes);
  } catch (...) {
    return rt::String();
  }
}

rt::Ref<rt::Anon> Main::importSlot(const rt::String& text) {
  try {
    rt::Ref<rt::io::Bytes> data = rt::io::Base64::decode(text);
    rt::Ref<rt::io::BytesInput> in = openSave(data);
    int32_t version = in->readUInt16();
    if (version < OLDEST_SAVE_VERSION || version > SAVE_VERSION)
      rt::throwString(std::string(BAD_SAVE_VERSION_PREFIX) + std::to_string(version));
    // The whole save is read once on a scratch application state, so a body
    // that would not load is refused here rather than after it was stored.
    rt::Ref<rt::Anon> header = checkSave(data, version);
    rt::Ref<rt::Anon> r = rt::make<rt::Anon>();
    r->set(rt::Atom("version"), rt::Dynamic(version));
    r->set(rt::Atom("data"), rt::Dynamic(data));
    r->set(rt::Atom("header"), rt::Dynamic(header));
    return r;
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    return nullptr;
  }
}

void Main::save(const rt::Dynamic& player) {
  rt::Ref<Main> app = running();
  bool joined = false;
  if (const rt::ClassInfo* client = rt::ClassInfo::byName("com.tamsinvoll.mining.network.Client")) {
    rt::Dynamic instance = rt::Reflect::field(rt::Dynamic(client->value()), rt::Atom("instance"));
    joined = !instance.isNull();
  }
  if (joined) {
    rt::Dynamic state = app ? fieldOf(rt::Dynamic(app), "state") : rt::Dynamic();
    if (!state.isNull()) callOn(state, "dispatchEvent", {rt::Dynamic(rt::make<rt::Event>(rt::Atom("request_save")))});
    return;
  }
  if (!fieldOf(player, "vehicle").isNull()) {
    rt::Ref<orvex::common::MutableString> text = orvex::common::Lang::getText("warning", "no_use_vehicle");
    callOn(player, "showWarning", {text ? text->getValue() : rt::Dynamic()});
    return;
  }
  rt::Ref<world::Area> area = areaOf(fieldOf(player, "area"));
  if (!area && !fieldOf(player, "location").isNull())
    area = world::Area::byNumericId(numericOf(fieldOf(player, "__location_id")));
  if (!area) return;
  if (slot.isNull() || platform::System::time() - lastSaveTime < 1.0) return;
  rt::Ref<rt::io::Bytes> bytes;
  try {
    bytes = makeSave(player, app ? app->remotePlayers : nullptr, area);
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: the game was not saved: " +
                                    std::string(rt::currentExceptionValue().toString().view()))));
    return;
  }
  if (!setSlot(slot, bytes, true)) return;
  saveMessage("common", "save");
  saveMessage("sound", "game_saved");
}

namespace {

// A class's static registries swapped for empty ones for the length of a
// scope and put back afterwards (the same objects, untouched).
class ScratchStatics {
 public:
  ScratchStatics(const char* className, std::initializer_list<const char*> names) {
    const rt::ClassInfo* ci = rt::ClassInfo::byName(className);
    if (!ci) return;
    cls_ = rt::Dynamic(ci->value());
    for (const char* n : names) {
      if (!rt::Reflect::hasField(cls_, rt::Atom(n))) continue;
      rt::Dynamic v = rt::Reflect::field(cls_, rt::Atom(n));
      kept_.push_back({n, v});
      rt::Dynamic fresh = v;
      if (v.isObject()) {
        const rt::ClassInfo* kind = rt::Reflect::classOf(v);
        fresh = kind ? rt::Dynamic(kind->create({})) : rt::Dynamic();
      }
      rt::Reflect::setField(cls_, rt::Atom(n), fresh);
    }
  }
  ~ScratchStatics() {
    for (const auto& [n, v] : kept_) rt::Reflect::setField(cls_, rt::Atom(n), v);
  }

 private:
  rt::Dynamic cls_;
  std::vector<std::pair<const char*, rt::Dynamic>> kept_;
};

}  // namespace

rt::Ref<rt::Anon> Main::checkSave(const rt::Ref<rt::io::Bytes>& data, int32_t version) {
  ScratchStatics areas("com.tamsinvoll.mining.world.Area", {"__areas", "__current_id"});
  ScratchStatics objects(OBJECT_CLASS, {"__objects", "__current_id"});
  ScratchStatics structures("com.tamsinvoll.mining.structure.Structure", {"__structures", "__current_id"});
  rt::Ref<Main> app = running();
  const bool swapState = app && rt::Reflect::hasField(rt::Dynamic(app), rt::Atom("state"));
  const rt::Dynamic keptState = swapState ? fieldOf(rt::Dynamic(app), "state") : rt::Dynamic();
  const rt::ClassInfo* stateClass = rt::ClassInfo::byName(STATE_CLASS);
  if (!stateClass) rt::throwString(std::string("Class not available: ") + STATE_CLASS);
  rt::Dynamic state(stateClass->create({}));
  struct Restore {
    rt::Ref<Main> app;
    bool swap;
    rt::Dynamic kept;
    ~Restore() {
      if (swap) rt::Reflect::setProperty(rt::Dynamic(app), rt::Atom("state"), kept);
    }
  } restore{app, swapState, keptState};
  if (swapState) setFieldOf(rt::Dynamic(app), "state", state);
  rt::Ref<rt::io::BytesInput> in = openSave(data);
  in->readUInt16();
  rt::Ref<rt::Anon> header = readHeader(in, version);
  readBody(in, version, header->get(rt::Atom("player")), state, rt::make<rt::DynStringMap>(), false);
  return header;
}
// ==== end slots ====

// ==== loading ====
// ==== end loading ====

// ==== remote-players ====
namespace {

// Rebuilds the player's position word and flags after its riding state changed
// (bit 0: facing right, bit 1: riding), under the player's lock.
void placeWord(const rt::Dynamic& player, const rt::Dynamic& from, bool riding) {
  PlayerLock lock(player);
  setFieldOf(player, "__x", fieldOf(from, "x"));
  setFieldOf(player, "__y", fieldOf(from, "y"));
  rt::Dynamic renderer = fieldOf(from, "renderer");
  int32_t flags = 0;
  if (renderer.isNull() || fieldOf(renderer, "scaleX").toFloat() > 0) flags |= 1;
  if (riding) flags |= 2;
  setFieldOf(player, "__flags", rt::Dynamic(flags));
}

void dispatchMount(const rt::Dynamic& player) {
  callOn(player, "dispatchEvent", {rt::Dynamic(rt::make<rt::Event>(rt::Atom("mount")))});
}

void moveDrones(const rt::Ref<mining::world::Area>& area, int32_t delta) {
  if (area) area->dronePlayers += delta;
}

}  // namespace

void Main::saveRemotePlayer(const rt::Dynamic& player, const rt::Ref<rt::io::Output>& out) {
  if (player.isNull()) rt::throwString("Null Object Reference");
  out->writeStr(recordable(textOf(fieldOf(player, "__ban_data")), "Ban data"));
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
      if (!carrier.isNull() && fieldOf(carrier, "area").isNull()) {
        setFieldOf(vehicle, "droneX", fieldOf(carrier, "x"));
        setFieldOf(vehicle, "droneY", fieldOf(carrier, "y"));
        moveDrones(droneArea, -1);
        droneArea = areaOf(fieldOf(carrier, "destroyedArea"));
        setFieldOf(vehicle, "droneArea", rt::Dynamic(droneArea));
        moveDrones(droneArea, 1);
      }
    }
    rt::Dynamic definition = fieldOf(vehicle, "vinfo");
    if (definition.isNull()) definition = fieldOf(vehicle, "info");
    rt::Ref<world::Area> standing;
    if (!fieldOf(definition, "interior").isNull() && fieldOf(vehicle, "health").toFloat() >= 1) {
      callOn(player, "setPosition", {fieldOf(definition, "x"), fieldOf(definition, "y"), rt::Dynamic(true)});
      standing = areaOf(callOn(vehicle, "getInterior", {rt::Dynamic(areas)}));
    } else if (droneArea) {
      callOn(player, "setPosition", {fieldOf(vehicle, "droneX"), fieldOf(vehicle, "droneY"), rt::Dynamic(true)});
      standing = droneArea;
      rt::Dynamic prevArea = fieldOf(vehicle, "dronePrevArea");
      rt::Ref<world::Area> prev = areaOf(prevArea);
      setFieldOf(player, "prevLocation", prev ? rt::Dynamic(prev->id) : prevArea);
      setFieldOf(player, "prevX", fieldOf(vehicle, "dronePrevX"));
      setFieldOf(player, "prevY", fieldOf(vehicle, "dronePrevY"));
    } else {
      callOn(vehicle, "dismountPos", {player});
      standing = areaOf(fieldOf(vehicle, "area"));
    }
    if (standing) setFieldOf(player, "location", rt::Dynamic(standing->id));
    setFieldOf(player, "vehicle", rt::Dynamic());
    placeWord(player, player, false);
    dispatchMount(player);
  }
  // The riding state is put back also when the record fails to write.
  struct PutBack {
    const rt::Dynamic& player;
    const rt::Dynamic &location, &vehicle, &prevLocation, &prevX, &prevY;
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
    PutBack back{player, location, vehicle, prevLocation, prevX, prevY};
    saveObject(player, out);
  }
  rt::Ref<world::Area> area = world::Area::byNumericId(numericOf(fieldOf(player, "__location_id")));
  rt::Dynamic carrier = area ? area->get_vehicle() : rt::Dynamic();
  if (carrier.isNull()) {
    out->writeUInt16(rt::io::kNullStringLength);
    return;
  }
  rt::Ref<world::Area> outer = areaOf(fieldOf(carrier, "area"));
  out->writeStr(recordable(textOf(definitionId(carrier)), "Vehicle id"));
  out->writeInt32(pixel(carrier, "x"));
  out->writeInt32(pixel(carrier, "y"));
  out->writeStr(outer ? recordable(outer->id, "Area id") : rt::String());
}

rt::Dynamic Main::loadRemotePlayer(const rt::Ref<world::Areas>& areas, const rt::Ref<rt::io::Input>& in,
                                   int32_t version) {
  rt::String ban = version >= 77 ? in->readStr() : rt::String();
  rt::Dynamic player = loadObject(in, version);
  setFieldOf(player, "__ban_data", rt::Dynamic(ban));
  rt::String marker = in->readStr();
  rt::Ref<world::Area> area;
  if (!marker.isNull()) {
    int32_t x = in->readInt32();
    int32_t y = in->readInt32();
    rt::String outerId = in->readStr();
    rt::Ref<world::Area> outer = areas ? areas->find(outerId) : nullptr;
    if (!outer) return player;
    rt::Dynamic vehicle = getVehicle(outer, marker, x, y);
    if (!vehicle.isNull()) {
      area = areaOf(callOn(vehicle, "getInterior", {rt::Dynamic(areas)}));
    } else {
      setFieldOf(player, "location", rt::Dynamic(outer->id));
      callOn(player, "setPosition", {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(true)});
      area = outer;
    }
  } else if (areas) {
    area = areas->find(textOf(fieldOf(player, "location")));
  }
  if (area) {
    setFieldOf(player, "area", rt::Dynamic(area));
    setFieldOf(player, "__location_id", rt::Dynamic(area->__id));
  }
  return player;
}

rt::Dynamic Main::getVehicle(const rt::Ref<world::Area>& area, const rt::String& id, int32_t x, int32_t y) {
  if (!area || !area->objects || id.isNull()) return rt::Dynamic();
  for (const rt::Dynamic& o : area->objects->items()) {
    if (o.isNull() || textOf(definitionId(o)) != id) continue;
    if (pixel(o, "x") == x && pixel(o, "y") == y) return o;
  }
  return rt::Dynamic();
}
// ==== end remote-players ====

// ==== dropped-files ====
int64_t Main::maxArchiveBytes = int64_t{256} << 20;
int64_t Main::maxEntryBytes = int64_t{64} << 20;
int64_t Main::maxTotalBytes = int64_t{512} << 20;
rt::String Main::importRoot = rt::String(IMPORT_FOLDER);
rt::Ref<rt::Function> Main::onDropMessage;
rt::Ref<rt::Function> Main::onReplacePrompt;
rt::Ref<rt::Function> Main::onImportSave;

namespace {

// minizip reads the archive from memory through these callbacks.
struct ZipMemory {
  const uint8_t* data;
  uint64_t size;
  uint64_t pos;
};

voidpf ZCALLBACK zipOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK zipRead(voidpf, voidpf stream, void* buf, uLong n) {
  auto* m = static_cast<ZipMemory*>(stream);
  uint64_t left = m->size - m->pos;
  uLong k = static_cast<uLong>(std::min<uint64_t>(left, n));
  std::memcpy(buf, m->data + m->pos, k);
  m->pos += k;
  return k;
}

uLong ZCALLBACK zipWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK zipTell(voidpf, voidpf stream) { return static_cast<ZipMemory*>(stream)->pos; }

long ZCALLBACK zipSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<ZipMemory*>(stream);
  uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? m->pos : m->size;
  if (offset > m->size || base + offset > m->size) return -1;
  m->pos = base + offset;
  return 0;
}

int ZCALLBACK zipClose(voidpf, voidpf) { return 0; }
int ZCALLBACK zipError(voidpf, voidpf) { return 0; }

rt::String hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return rt::String(buf);
}

bool isLinkEntry(const unz_file_info64& info) {
  const uint32_t host = (info.version >> 8) & 0xFF;
  const uint32_t mode = (info.external_fa >> 16) & 0170000;
  return host == 3 && mode == 0120000;
}

}  // namespace

void Main::dropMessage(const rt::String& section, const rt::String& key, const rt::String& text) {
  if (onDropMessage) {
    rt::callFunction(rt::Dynamic(onDropMessage), {rt::Dynamic(section), rt::Dynamic(key), rt::Dynamic(text)});
    return;
  }
  RT_TRACE(rt::Dynamic(rt::String(std::string(section.view()) + "/" + std::string(key.view()) +
                                  (text.isNull() ? std::string() : ": " + std::string(text.view())))));
}

void Main::dropFile(const rt::String& path) {
  bool title = false;
  if (rt::Ref<Main> app = running()) {
    bool found = false;
    rt::Dynamic r = rt::Reflect::callField(rt::Dynamic(app), rt::Atom("isTitleScreen"), rt::Args(), &found);
    title = found && r.toBool();
  }
  if (!title) {
    dropMessage("options", "import_save");
    return;
  }
  rt::Ref<rt::Function> action;
  if (!path.isNull() && path.view().ends_with(".zip")) {
    action = rt::nativeFunction([path](rt::Args) {
      importZip(path);
      return rt::Dynamic();
    });
  } else {
    rt::String text;
    try {
      std::error_code ec;
      const auto size = std::filesystem::file_size(std::string(path.view()), ec);
      if (ec) rt::throwString("Cannot read " + std::string(path.view()));
      if (static_cast<int64_t>(size) > maxArchiveBytes) rt::throwString("File too large: " + std::string(path.view()));
      text = platform::File::getContent(path);
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
      dropMessage("options", "import_fail");
      return;
    }
    action = rt::nativeFunction([text](rt::Args) {
      if (onImportSave)
        rt::callFunction(rt::Dynamic(onImportSave), {rt::Dynamic(text)});
      else
        dropMessage("options", "import_save", rt::String("no save import available"));
      return rt::Dynamic();
    });
  }
  closeWindows(action);
}

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> Main::readZip(const rt::Ref<rt::io::Bytes>& bytes) {
  if (!bytes) rt::throwString("Bad archive: no data");
  ZipMemory mem{bytes->ptr(), bytes->size(), 0};
  zlib_filefunc64_def io{};
  io.zopen64_file = zipOpen;
  io.zread_file = zipRead;
  io.zwrite_file = zipWrite;
  io.ztell64_file = zipTell;
  io.zseek64_file = zipSeek;
  io.zclose_file = zipClose;
  io.zerror_file = zipError;
  io.opaque = &mem;
  unzFile zf = unzOpen2_64("memory", &io);
  if (!zf) rt::throwString("Bad archive: not a zip file");
  struct Closer {
    unzFile f;
    ~Closer() { unzClose(f); }
  } closer{zf};
  auto entries = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  int64_t total = 0;
  for (int rc = unzGoToFirstFile(zf); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zf)) {
    if (rc != UNZ_OK) rt::throwString("Bad archive: damaged directory");
    unz_file_info64 info{};
    char name[4096];
    if (unzGetCurrentFileInfo64(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
      rt::throwString("Bad archive: damaged entry");
    const size_t nameLen = std::min<size_t>(info.size_filename, sizeof name - 1);
    if (info.uncompressed_size > static_cast<uint64_t>(maxEntryBytes))
      rt::throwString("Bad archive: entry too large: " + std::string(name, nameLen));
    total += static_cast<int64_t>(info.uncompressed_size);
    if (total > maxTotalBytes) rt::throwString("Bad archive: contents too large");
    rt::Ref<rt::Anon> e = rt::make<rt::Anon>();
    e->set(rt::Atom("fileName"), rt::Dynamic(rt::io::Utf8::decode(reinterpret_cast<const uint8_t*>(name), nameLen)));
    e->set(rt::Atom("rawName"), rt::Dynamic(rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(name), nameLen)));
    e->set(rt::Atom("dataSize"), rt::Dynamic(static_cast<int32_t>(info.uncompressed_size)));
    e->set(rt::Atom("compressed"), rt::Dynamic(info.compression_method == Z_DEFLATED));
    e->set(rt::Atom("link"), rt::Dynamic(isLinkEntry(info)));
    rt::Dynamic data;
    if ((info.compression_method == 0 || info.compression_method == Z_DEFLATED) && info.size_filename < sizeof name) {
      int method = 0;
      int level = 0;
      if (unzOpenCurrentFile2(zf, &method, &level, 1) != UNZ_OK) rt::throwString("Bad archive: damaged entry");
      if (info.compressed_size > bytes->size()) rt::throwString("Bad archive: damaged entry");
      std::vector<uint8_t> raw(static_cast<size_t>(info.compressed_size));
      size_t got = 0;
      while (got < raw.size()) {
        int n = unzReadCurrentFile(zf, raw.data() + got, static_cast<unsigned>(std::min<size_t>(raw.size() - got, 1 << 20)));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      unzCloseCurrentFile(zf);
      if (got != raw.size()) rt::throwString("Bad archive: truncated entry");
      data = rt::Dynamic(rt::io::Bytes::ofData(std::move(raw)));
    }
    e->set(rt::Atom("data"), data);
    entries->push(e);
  }
  return entries;
}

rt::Ref<rt::io::Bytes> Main::entryBytes(const rt::Ref<rt::Anon>& entry) {
  rt::Ref<rt::io::Bytes> data = entry->get(rt::Atom("data")).as<rt::io::Bytes>();
  const int32_t size = entry->get(rt::Atom("dataSize")).toInt();
  if (!data || size <= 0) return nullptr;
  if (size > maxEntryBytes) rt::throwString("Archive entry too large");
  rt::Ref<rt::io::Bytes> out =
      entry->get(rt::Atom("compressed")).toBool() ? rt::io::Zlib::inflateRaw(data, static_cast<size_t>(size)) : data;
  if (out->length() != size) rt::throwString("Archive entry size does not match its contents");
  return out;
}

rt::String Main::safeEntryName(const rt::Ref<rt::Anon>& entry) {
  if (entry->get(rt::Atom("link")).toBool()) return rt::String();
  rt::Ref<rt::io::Bytes> raw = entry->get(rt::Atom("rawName")).as<rt::io::Bytes>();
  std::string name = raw ? std::string(raw->data().begin(), raw->data().end())
                         : std::string(textOf(entry->get(rt::Atom("fileName"))).view());
  if (name.empty() || name.find('\0') != std::string::npos) return rt::String();
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name[0] == '/' || (name.size() >= 2 && name[1] == ':')) return rt::String();
  std::string out;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return rt::String();
    if (part.find(':') != std::string::npos) return rt::String();
    if (!part.empty() && part != ".") out += (out.empty() ? "" : "/") + part;
    start = end + 1;
  }
  if (out.empty() || name.back() == '/') return rt::String();
  return rt::String(out);
}

rt::Ref<rt::Anon> Main::getModFile(const rt::Ref<rt::Array<rt::Ref<rt::Anon>>>& entries) {
  if (!entries) return nullptr;
  for (const rt::Ref<rt::Anon>& e : entries->items())
    if (e && textOf(e->get(rt::Atom("fileName"))) == rt::String("mod.xml")) return e;
  return nullptr;
}

void Main::importZip(const rt::String& path) {
  try {
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::string(path.view()), ec);
    if (ec) rt::throwString("Cannot read " + std::string(path.view()));
    if (static_cast<int64_t>(size) > maxArchiveBytes) rt::throwString("Archive too large: " + std::string(path.view()));
    rt::Ref<rt::Array<rt::Ref<rt::Anon>>> entries = readZip(platform::File::getBytes(path));
    rt::Ref<rt::Anon> f = getModFile(entries);
    if (!f || f->get(rt::Atom("data")).isNull() || f->get(rt::Atom("dataSize")).toInt() <= 0) {
      dropMessage("modio", "bad_mod");
      return;
    }
    rt::Ref<rt::io::Bytes> text = entryBytes(f);
    rt::Ref<rt::Xml> doc = rt::Xml::parse(text->getString(0, text->length()));
    rt::Ref<rt::Xml> root = doc->firstElement();
    rt::String name;
    if (root) {
      pugi::xml_node n = root->node().child("name");
      if (n) {
        if (rt::Ref<rt::Xml> t = root->wrap(n)->firstChild()) name = t->get_nodeValue();
      }
    }
    if (!name.isNull()) name = orvex::common::Lang::escape(name);
    if (name.isNull() || name.view().empty()) rt::throwString("No mod name defined.");
    const rt::String id = name.replace(rt::String(" "), rt::String("_"));
    rt::Ref<orvexfl::adv::ModInfo> existing;
    if (orvexfl::adv::ModHandler::modInfo && orvexfl::adv::ModHandler::modInfo->exists(id.toLowerCase()))
      existing = orvexfl::adv::ModHandler::modInfo->get(id.toLowerCase());
    if (existing && existing->path.startsWith(importRoot)) {
      const rt::String folder = existing->path;
      rt::Ref<rt::Function> accept = rt::nativeFunction([entries, folder](rt::Args) {
        doImportMod(entries, folder);
        return rt::Dynamic();
      });
      rt::Ref<rt::Function> decline = rt::nativeFunction([entries](rt::Args) {
        doImportMod(entries, rt::String());
        return rt::Dynamic();
      });
      rt::Ref<orvex::common::MutableString> ask = orvex::common::Lang::getText("modio", "replace_mod");
      if (onReplacePrompt)
        rt::callFunction(rt::Dynamic(onReplacePrompt),
                         {ask ? ask->getValue() : rt::Dynamic(), rt::Dynamic(accept), rt::Dynamic(decline)});
      else
        rt::callFunction(rt::Dynamic(decline), {});
      return;
    }
    doImportMod(entries, rt::String());
  } catch (...) {
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    dropMessage("modio", "bad_mod");
  }
}

bool Main::doImportMod(const rt::Ref<rt::Array<rt::Ref<rt::Anon>>>& entries, const rt::String& folder) {
  namespace fs = std::filesystem;
  const std::string root(importRoot.view());
  std::error_code ec;
  std::string target;
  if (!folder.isNull()) {
    target = std::string(folder.view());
  } else {
    do {
      const double r = rt::Math::random();
      const uint32_t v = static_cast<uint32_t>(static_cast<int64_t>(std::floor(r * 4294967296.0 - 2147483648.0)));
      target = root + std::string(hex8(v).view()) + "/";
    } while (fs::exists(fs::symlink_status(target, ec)));
  }
  // Everything is written into a fresh folder first; it takes the target's
  // place only when all of it was written, so a failure keeps what was there.
  std::string tmp;
  do {
    tmp = root + ".partial-" + std::string(hex8(static_cast<uint32_t>(rt::Math::random() * 4294967296.0)).view());
  } while (fs::exists(fs::symlink_status(tmp, ec)));
  const std::string cleanTarget = target.ends_with("/") ? target.substr(0, target.size() - 1) : target;
  try {
    fs::create_directories(tmp);
    for (const rt::Ref<rt::Anon>& e : entries ? entries->items() : std::vector<rt::Ref<rt::Anon>>{}) {
      if (!e || e->get(rt::Atom("data")).isNull() || e->get(rt::Atom("dataSize")).toInt() <= 0) continue;
      rt::String name = safeEntryName(e);
      if (name.isNull()) {
        RT_TRACE(rt::Dynamic(rt::String("Warning: archive entry refused: " +
                                        std::string(textOf(e->get(rt::Atom("fileName"))).view()))));
        continue;
      }
      const fs::path file = fs::path(tmp) / std::string(name.view());
      fs::create_directories(file.parent_path());
      rt::Ref<rt::io::Bytes> bytes = entryBytes(e);
      platform::File::saveBytes(rt::String(file.string()), bytes);
    }
    if (fs::exists(fs::symlink_status(cleanTarget, ec))) {
      const std::string aside = root + ".replaced-" + std::string(hex8(static_cast<uint32_t>(rt::Math::random() * 4294967296.0)).view());
      fs::rename(cleanTarget, aside);
      try {
        fs::rename(tmp, cleanTarget);
      } catch (...) {
        fs::rename(aside, cleanTarget, ec);
        throw;
      }
      fs::remove_all(aside, ec);
    } else {
      fs::create_directories(fs::path(cleanTarget).parent_path());
      fs::rename(tmp, cleanTarget);
    }
  } catch (...) {
    fs::remove_all(tmp, ec);
    orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    dropMessage("modio", "import_fail");
    return false;
  }
  orvexfl::adv::ModHandler::reloadData();
  rt::Ref<orvexfl::adv::ModInfo> mod = orvexfl::adv::ModHandler::getModFromPath(rt::String(target));
  if (!mod || mod->error) {
    dropMessage("modio", "bad_mod");
    return false;
  }
  rt::Ref<orvex::common::MutableString> done = orvex::common::Lang::getText("modio", "import_mod");
  rt::String text = done ? textOf(done->getValue()) : rt::String();
  if (text.isNull() || text.view().empty()) text = rt::String("{modname}");
  dropMessage("modio", "import_mod", text.replace(rt::String("{modname}"), mod->name));
  return true;
}
// ==== end dropped-files ====

// ==== item-helpers ====
rt::String Main::itemName(const rt::String& id, const rt::String& fallback) {
  using orvex::common::Lang;
  rt::Ref<item::ItemInfo> info = id.isNull() ? nullptr : item::ItemInfo::get(id);
  rt::Ref<orvex::common::mutables::Mutable> text;
  if (info) {
    rt::String name = info->get_attr("name");
    text = Lang::getTextFromTitle(name);
    if (!text) text = Lang::getText("item.names", name.isNull() ? info->id : name);
  } else {
    text = Lang::getTextFromTitle(id);
  }
  if (!text) return fallback;
  return rt::make<item::ItemMutable>(text, fallback)->get().toStringOrNull();
}

int32_t Main::countMap(const rt::Dynamic& map, const rt::Dynamic& key) {
  auto m = map.as<rt::MapBase>();
  if (!m) return 0;
  auto lengthOf = [](const rt::Dynamic& v) {
    auto a = v.as<rt::ArrayBase>();
    return a ? a->length() : 0;
  };
  if (!key.isNull()) return lengthOf(m->getDyn(key));
  int32_t n = 0;
  for (const rt::Dynamic& v : m->valuesDyn()) n += lengthOf(v);
  return n;
}

namespace {
rt::Dynamic standardRandom() {
  return rt::Dynamic(rt::fn([]() -> double { return rt::Math::random(); }));
}
}  // namespace

void Main::shuffle(const rt::Ref<rt::ArrayBase>& arr) { orvex::common::Utils::shuffle(arr, standardRandom()); }

void Main::shuffleN(const rt::Ref<rt::ArrayBase>& arr, int32_t n) {
  orvex::common::Utils::shuffleN(arr, n, standardRandom());
}

int32_t Main::randInt(int32_t a, int32_t b) {
  return rt::Math::floor(a + (static_cast<double>(b) - a) * rt::Math::random());
}
// ==== end item-helpers ====

// ==== clock ====
// ==== end clock ====

// ==== input ====
// ==== end input ====

// ==== reload ====
// ==== end reload ====

}  // namespace mining

RT_REGISTER(mining::Main, "com.tamsinvoll.mining.Main", orvexfl::adv::AdvApp)
void mining::Main::__reflect(rt::ClassBuilder<mining::Main>& b) {
  using M = mining::Main;
  b.construct<>();
  // ==== start-up ====
  // ==== end start-up ====
  // ==== frame-and-hooks ====
  b.method("getUILayer", &M::getUILayer).method("getTransitionLayer", &M::getTransitionLayer);
  // ==== end frame-and-hooks ====
  // ==== front-end ====
  // ==== end front-end ====
  // ==== data-kinds ====
  // ==== end data-kinds ====
  // ==== named-events ====
  // ==== end named-events ====
  // ==== save-format ====
  b.staticField("lastSaveTime", &M::lastSaveTime)
      .staticField("saveTime", &M::saveTime)
      .staticField("loadTime", &M::loadTime)
      .staticMethod("makeSave", &M::makeSave)
      .staticMethod("writeHeader", &M::writeHeader)
      .staticMethod("readHeader", &M::readHeader)
      .method("loadData", &M::loadData)
      .field("loadedState", &M::loadedState)
      .field("loadedArea", &M::loadedArea);
  // ==== end save-format ====
  // ==== slots ====
  b.staticField("slot", &M::slot)
      .staticMethod("inflateSlots", &M::inflateSlots)
      .staticField("onSaveMessage", &M::onSaveMessage)
      .staticMethod("setSlot", &M::setSlot, rt::opt(true))
      .staticMethod("getSlotHeader", &M::getSlotHeader)
      .staticMethod("delete", &M::remove)
      .staticMethod("deleteSave", &M::deleteSave)
      .staticMethod("exportSlot", &M::exportSlot)
      .staticMethod("importSlot", &M::importSlot)
      .staticMethod("save", &M::save);
  // ==== end slots ====
  // ==== loading ====
  // ==== end loading ====
  // ==== remote-players ====
  b.field("remotePlayers", &M::remotePlayers)
      .staticMethod("saveRemotePlayer", &M::saveRemotePlayer)
      .staticMethod("loadRemotePlayer", &M::loadRemotePlayer)
      .staticMethod("getVehicle", &M::getVehicle);
  // ==== end remote-players ====
  // ==== dropped-files ====
  b.staticField("importRoot", &M::importRoot)
      .staticField("maxArchiveBytes", &M::maxArchiveBytes)
      .staticField("maxEntryBytes", &M::maxEntryBytes)
      .staticField("maxTotalBytes", &M::maxTotalBytes)
      .staticField("onDropMessage", &M::onDropMessage)
      .staticField("onReplacePrompt", &M::onReplacePrompt)
      .staticField("onImportSave", &M::onImportSave)
      .staticMethod("dropFile", &M::dropFile)
      .staticMethod("importZip", &M::importZip)
      .staticMethod("getModFile", &M::getModFile)
      .staticMethod("doImportMod", &M::doImportMod);
  // ==== end dropped-files ====
  // ==== item-helpers ====
  b.staticMethod("itemName", &M::itemName, rt::opt(rt::String()))
      .staticMethod("countMap", &M::countMap, rt::opt(rt::Dynamic()))
      .staticMethod("shuffle", &M::shuffle)
      .staticMethod("shuffleN", &M::shuffleN)
      .staticMethod("randInt", &M::randInt);
  // ==== end item-helpers ====
  // ==== clock ====
  // ==== end clock ====
  // ==== input ====
  // ==== end input ====
  // ==== reload ====
  // ==== end reload ====
  (void)sizeof(M);
}
