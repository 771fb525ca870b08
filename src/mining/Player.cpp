#include "mining/Player.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/world/Vehicle.hpp"
#include "orvexfl/TileOffset.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {

// ==== core ====

bool Player::AUTO_HEAL = true;
bool Player::AUTO_STAMINA = true;
bool Player::MOVE_ALL = false;
bool Player::WARN_TOSS = true;
bool Player::ITEM_DISCOVER = true;
bool Player::BLUEPRINT_PLACE = true;
bool Player::TALK_QUEST = true;
int32_t Player::AUTO_COLLECT = 0;
bool Player::HOTKEY_SWITCH = true;
bool Player::STOREHOUSE_PRIORITY = false;
bool Player::PVP = false;
rt::Ref<rt::Object> Player::FISHING_SPOT = rt::make<rt::Object>();
rt::Ref<rt::Object> Player::WATER_EXIT = rt::make<rt::Object>();

namespace {
// First and last save versions whose player records carry the state's quests,
// variables and contacts.
constexpr int32_t kStateInPlayerFrom = 11;
constexpr int32_t kStateInPlayerTo = 65;

rt::Ref<orvex::common::mutables::Mutable> observable(const rt::Dynamic& v) {
  auto m = rt::make<orvex::common::mutables::Mutable>();
  m->set(v);
  return m;
}
}  // namespace

Player::Player(rt::Ref<State> st, rt::Ref<PlayerInfo> type, rt::Dynamic a, rt::Dynamic b)
    : stats(rt::make<Stats>()),
      currencyIcon("coins"),
      currencyValue("coins"),
      firingQuestComplete(rt::make<rt::StringMap<bool>>()),
      hotkeys(rt::make<rt::Array<rt::String>>()),
      overObjects(rt::make<rt::DynArray>()),
      mutex(rt::make<rt::Mutex>()),
      info(std::move(type)) {
  difficulty = DifficultyMode::current;
  world::Object::info = info;
  state = st ? std::move(st) : rt::make<State>();
  stamina = (info ? info->stamina : 0);
  paused = observable(rt::Dynamic(true));
  familiar = rt::make<familiar::FamiliarHandler>(rt::Ref<Player>(this));
  viewHidden = observable(rt::Dynamic(false));
  viewHiddenEq = observable(rt::Dynamic(false));
  inventory = rt::make<item::Inventory>();
  stickyItems = rt::make<rt::StringMap<bool>>();
  storage = rt::make<rt::StringMap<rt::Ref<item::Storage>>>();
  capacity = observable(rt::Dynamic(0));
  update_weight();
  hidden = observable(rt::Dynamic());
  max_depth = observable(rt::Dynamic(info ? info->max_depth : 0));
  eq_oxygen = observable(rt::Dynamic(0));
  seen_items = rt::make<rt::StringMap<bool>>();
  equipment = rt::make<item::EquipmentSlots>();
  vanity = rt::make<item::EquipmentSlots>();
  shield = observable(rt::Dynamic());
  flight = rt::make<rt::DynArray>();
  skills = rt::make<Skills>(rt::Ref<Player>(this));
  oxygen = (info ? info->oxygen : 0);
  colors = rt::make<rt::StringMap<int32_t>>();
  offsets = rt::make<orvexfl::LayerManager::Offsets>();
  if (!a.isNull() || !b.isNull()) {
    __x = rt::floatToInt(a.toFloat());
    __y = rt::floatToInt(b.toFloat());
    setPosition(a.toFloat(), b.toFloat(), false);
  }
}

void Player::init() {}

void Player::showWarning(const rt::String& text) {
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(WARNING, rt::Dynamic(text)));
}

void Player::onOverlap(const rt::Ref<rt::Object>& over, const rt::Dynamic&) {
  rt::Ref<structure::Structure> next = rt::as<structure::Structure>(over);
  if (next == overStructure) return;
  rt::Ref<structure::Structure> old = overStructure;
  overStructure = next;
  rt::Dynamic self{rt::Ref<Player>(this)};
  if (old) rt::Reflect::callField(rt::Dynamic(old), rt::Atom("exit"), {self});
  if (next) rt::Reflect::callField(rt::Dynamic(next), rt::Atom("enter"), {self});
}

void Player::update_weight() {
  rt::Ref<DifficultyMode> mode = difficulty ? difficulty : DifficultyMode::DEFAULT;
  const double m = DifficultyMode::modify(DEFAULT_WEIGHT, mode->capacityA, mode->capacityB);
  capacity->set(rt::Dynamic(rt::floatToInt(std::floor(std::max(0.0, m) + 0.5))));
}

void Player::set_vehicle(const rt::Ref<world::Vehicle>& v) {
  if (v == vehicle) return;
  if (vehicle && vehicle->rider.unsafeGet() == this) vehicle->rider = nullptr;
  vehicle = v;
  if (v) v->rider = rt::Ref<rt::Object>(this);
  if (v)
    __flags |= 2;
  else
    __flags &= ~2;
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(MOUNT, rt::Dynamic(v)));
}

bool Player::doTeleport(const rt::String& areaId, double x, double y, bool, const rt::Ref<rt::Object>& target,
                        const rt::Dynamic&) {
  rt::Ref<world::Area> to = rt::as<world::Area>(target);
  if (!to && !areaId.isNull())
    if (rt::Ref<world::Areas> reg = rt::as<world::Areas>(areas)) to = reg->get(areaId);
  if (!to) {
    RT_TRACE(rt::Dynamic(rt::String("Cannot teleport! Area not defined!")));
    return false;
  }
  rt::Ref<Player> hold(this);
  rt::Ref<world::BaseObject> body = vehicle ? rt::Ref<world::BaseObject>(vehicle) : rt::Ref<world::BaseObject>(hold);
  if (rt::Ref<world::Area> from = rt::as<world::Area>(body->area.lock())) from->removeObject(body);
  body->setPosition(x, y, true);
  to->addObject(body);
  if (vehicle) area = to;
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(TELEPORT, rt::Dynamic(to)));
  return true;
}

bool Player::checkConnections(double, double, double, double) { return true; }

bool Player::canJump() {
  if (vehicle) {
    bool found = false;
    rt::Dynamic r = rt::Reflect::callField(rt::Dynamic(vehicle), rt::Atom("canJump"), rt::Args(), &found);
    return found && r.toBool();
  }
  return false;
}

rt::Dynamic Player::getFlight() {
  if (!equipment) return rt::Dynamic();
  for (const rt::String& slot : equipment->slot_ids->items()) {
    rt::Ref<item::Item> worn = equipment->getItem(slot);
    rt::Ref<item::Equipment> e = worn ? rt::as<item::Equipment>(worn->info) : nullptr;
    if (e && e->flight) return rt::Dynamic(e);
  }
  return rt::Dynamic();
}

rt::String Player::getJumpCost(const rt::Dynamic&) {
  if (!vehicle || !vehicle->info || !vehicle->info->xml) return rt::String("false");
  rt::String cost = vehicle->info->xml->get(rt::String("jumpCost"));
  return cost.isNull() ? rt::String("default_jump_cost") : cost;
}

void Player::onJump(const rt::Dynamic&, const rt::Ref<rt::Function>& then) {
  if (then) rt::callFunction(rt::Dynamic(then), {});
}

rt::Ref<rt::Object> Player::currentArea() const {
  if (vehicle) return vehicle->area.lock();
  return area.lock();
}

int32_t Player::getLayer() { return world::ObjectLayer::PLAYER_LAYER; }

bool Player::isBlocking(const rt::Ref<world::ObjectInfo>&) { return false; }

bool Player::isPlayer(bool local) {
  if (!local) return true;
  rt::Ref<Main> app = Main::running();
  return app && app->player.get() == this;
}
// ==== end core ====

// ==== appearance ====
// ==== end appearance ====

// ==== names ====
// ==== end names ====

// ==== vitals ====
namespace {
int32_t statValue(const rt::Ref<Stats>& stats, const char* name) {
  rt::Ref<Stat> s = stats ? stats->get(rt::String(name)) : nullptr;
  return s ? s->get() : 0;
}
}  // namespace

int32_t Player::getMaxStamina() { return (info ? info->stamina : 0) + statValue(stats, "stamina"); }

int32_t Player::getMaxOxygen() {
  const int32_t eq = eq_oxygen ? eq_oxygen->get().toInt() : 0;
  return (info ? info->oxygen : 0) + statValue(stats, "oxygen") + eq;
}

void Player::addStamina(int32_t amount) {
  const int64_t next = std::min<int64_t>(static_cast<int64_t>(stamina) + amount, getMaxStamina());
  if (next <= stamina) return;
  stamina = static_cast<int32_t>(next);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_STAMINA, rt::Dynamic(stamina)));
}

void Player::loseStamina(int32_t amount) {
  const int64_t next = std::max<int64_t>(static_cast<int64_t>(stamina) - amount, 0);
  if (amount <= 0 || next == stamina) return;
  stamina = static_cast<int32_t>(next);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_STAMINA, rt::Dynamic(stamina)));
}

// ==== end vitals ====

// ==== damage ====
// ==== end damage ====

// ==== eating ====
// ==== end eating ====

// ==== tick ====
void Player::handleSecond() {
  stats->handleSecond();
  if (!equipment) return;
  const rt::String skip = hidden ? hidden->get().toStringOrNull() : rt::String();
  rt::Ref<Player> self(this);
  for (const rt::String& slot : equipment->slot_ids->items()) {
    if (!skip.isNull() && slot == skip) continue;
    rt::Ref<item::Item> held = equipment->getItem(slot);
    rt::Ref<item::ItemInfo> worn = held ? held->info : nullptr;
    rt::Ref<item::EquipCost> cost = worn ? rt::as<item::EquipCost>(worn->equipCost) : nullptr;
    if (cost && cost->canRun(self, slot)) cost->run(self, slot);
  }
}

// ==== end tick ====

// ==== progression ====
void Player::addExp(int32_t amount) { experience += amount; }

// ==== end progression ====

// ==== storage ====
rt::Ref<item::Storage> Player::getStorage(const rt::String& name) {
  if (const rt::Ref<item::Storage>* s = storage->find(name)) return *s;
  if (name.view() != "coins") return nullptr;
  auto coins = rt::make<item::Storage>(name, inventory);
  coins->update();
  storage->set(name, coins);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(ADD_STORAGE, rt::Dynamic(coins)));
  return coins;
}

// ==== end storage ====

// ==== death ====
// ==== end death ====

// ==== record ====
namespace {

// Save versions at which the player record's layout changed.
constexpr int32_t kDifficultyFrom = 81;
constexpr int32_t kPlacesFrom = 31;
constexpr int32_t kCurrentScaleFrom = 37;
constexpr int32_t kOxygenFrom = 58;
constexpr int32_t kCoinStoragesFrom = 45;
constexpr int32_t kStickyFrom = 19;
constexpr int32_t kStickyUnfilteredFrom = 69;
constexpr int32_t kWeaponIdFrom = 13;
constexpr int32_t kSlotsRecordFrom = 29;
constexpr int32_t kVanityFrom = 71;
constexpr int32_t kStateOutsideFrom = 66;
constexpr int32_t kStatsRecordFrom = 49;
constexpr int32_t kOldBuffBytesFrom = 22;
constexpr int32_t kMoreStatBytesFrom = 12;
constexpr int32_t kEntryFrom = 75;
constexpr int32_t kVehicleFrom = 54;
constexpr int32_t kFramedBodyFrom = 56;
constexpr int32_t kVehicleFramedFrom = 62;
constexpr int32_t kColorsFrom = 46;
constexpr int32_t kSeenListFrom = 70;
constexpr int32_t kOffsetsAbove = 52;
constexpr int32_t kOffsetTileFrom = 71;
// Offsets of records before the tile form counted from this base.
constexpr int32_t kOldOffsetBase = 477;

int32_t clampU16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 0xFFFF)); }

void writeNames(const rt::Ref<rt::io::Output>& out, const rt::Ref<rt::StringMap<bool>>& names) {
  if (names)
    for (const rt::String& k : names->keys()) out->writeStr(k);
  out->writeUInt16(rt::io::kNullStringLength);
}

void readNames(const rt::Ref<rt::io::Input>& in, const rt::Ref<rt::StringMap<bool>>& into) {
  for (rt::String s = in->readStr(); !s.isNull(); s = in->readStr()) into->set(s, true);
}

// The difficulty mode of an id: that mode, else the registered "default",
// else the built-in one.
rt::Ref<DifficultyMode> modeOf(const rt::String& id) {
  if (DifficultyMode::modes) {
    if (!id.isNull())
      if (const rt::Ref<DifficultyMode>* m = DifficultyMode::modes->find(id)) return *m;
    if (const rt::Ref<DifficultyMode>* m = DifficultyMode::modes->find(rt::String("default"))) return *m;
  }
  return DifficultyMode::DEFAULT;
}

}  // namespace

void Player::write(const rt::Ref<rt::io::Output>& out) {
  stats->write(out);
  skills->write(out);
}

void Player::read(const rt::Ref<rt::io::Input>& in, int32_t version, bool grant) {
  if (version >= kStateInPlayerFrom && version <= kStateInPlayerTo) {
    state->readQuests(in, version, grant);
    state->readVars(in, version, grant);
    state->readContacts(in, version, grant);
  }
  stats->read(in, version);
  skills->read(in);
}

void Player::writePosition(const rt::Ref<rt::io::Output>& out) {
  if (rt::Ref<world::Vehicle> v = rt::as<world::Vehicle>(vehicle))
    v->writePosition(out);
  else
    world::Object::writePosition(out);
}

void Player::writeColors(const rt::Ref<rt::io::Output>& out, const rt::Ref<rt::StringMap<int32_t>>& colors,
                         const rt::Ref<orvexfl::LayerManager::Offsets>& offsets) {
  if (!out) rt::throwNullReference();
  if (colors)
    for (const rt::String& k : colors->keys()) {
      out->writeStr(k);
      const int32_t* c = colors->find(k);
      out->writeInt32(c ? *c : 0);
    }
  out->writeUInt16(rt::io::kNullStringLength);
  if (offsets)
    for (const rt::String& k : offsets->keys()) {
      const rt::Ref<orvexfl::TileOffset>* o = offsets->find(k);
      // The record has no form for a part without an offset: it is left
      // out, and reading keeps that part's default.
      if (!o || !*o) continue;
      out->writeStr(k);
      // A visible offset at the hidden code would read back as hidden with
      // its tile left unread in the stream: it is written as hidden.
      if ((*o)->hidden || (*o)->offset == orvexfl::TileOffset::HIDDEN_CODE) {
        out->writeInt32(orvexfl::TileOffset::HIDDEN_CODE);
      } else {
        out->writeInt32((*o)->offset);
        out->writeStr((*o)->tile);
      }
    }
  out->writeUInt16(rt::io::kNullStringLength);
}

void Player::readColors(const rt::Ref<rt::io::Input>& in, int32_t version,
                        const rt::Ref<rt::StringMap<int32_t>>& colors,
                        const rt::Ref<orvexfl::LayerManager::Offsets>& offsets) {
  if (!in) rt::throwNullReference();
  for (rt::String name = in->readStr(); !name.isNull(); name = in->readStr()) {
    const int32_t c = in->readInt32();
    if (colors) colors->set(name, c);
  }
  if (version <= kOffsetsAbove) return;
  for (rt::String name = in->readStr(); !name.isNull(); name = in->readStr()) {
    const int32_t v = in->readInt32();
    rt::Ref<orvexfl::TileOffset> o;
    if (version < kOffsetTileFrom)
      o = rt::make<orvexfl::TileOffset>(rt::String(), v + kOldOffsetBase, v == orvexfl::TileOffset::HIDDEN_CODE);
    else if (v == orvexfl::TileOffset::HIDDEN_CODE)
      o = orvexfl::TileOffset::HIDDEN;
    else
      o = rt::make<orvexfl::TileOffset>(in->readStr(), v, false);
    if (offsets) offsets->set(name, o);
  }
}
void Player::load(const rt::Ref<rt::Object>& a) {
  area = a;
  setPosition(__x, __y, true);
  if (vehicle) {
    vehicle->area = a;
    __flags |= 2;
    dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(MOUNT, rt::Dynamic(vehicle)));
  }
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(TELEPORT, rt::Dynamic(a)));
}

// ==== end record ====

RT_REGISTER(Player, "com.tamsinvoll.mining.Player", world::TooltipObject)
void Player::__reflect(rt::ClassBuilder<Player>& b) {
  b.ctor<rt::Ref<State>, rt::Ref<PlayerInfo>, rt::Dynamic, rt::Dynamic>();
  // ==== reflect core ====
  // The fields, in declaration order.
  b.field("areas", &Player::areas);
  b.field("location", &Player::location);
  b.property("vehicle", &Player::vehicle, nullptr, &Player::set_vehicle);
  b.field("prevLocation", &Player::prevLocation);
  b.field("prevX", &Player::prevX);
  b.field("prevY", &Player::prevY);
  b.field("familiar", &Player::familiar);
  b.field("slideX", &Player::slideX);
  b.field("slideY", &Player::slideY);
  b.field("_offsetY", &Player::_offsetY);
  b.field("entry", &Player::entry);
  b.field("__flags", &Player::__flags);
  b.field("__x", &Player::__x);
  b.field("__y", &Player::__y);
  b.field("__familiar_flags", &Player::__familiar_flags);
  b.field("__familiar_x", &Player::__familiar_x);
  b.field("__familiar_y", &Player::__familiar_y);
  b.field("stamina", &Player::stamina);
  b.field("stats", &Player::stats);
  b.field("capacity", &Player::capacity);
  b.field("eq_oxygen", &Player::eq_oxygen);
  b.field("experience", &Player::experience);
  b.field("skills", &Player::skills);
  b.field("oxygen", &Player::oxygen);
  b.field("inventory", &Player::inventory);
  b.field("equipment", &Player::equipment);
  b.field("shield", &Player::shield);
  b.field("stickyItems", &Player::stickyItems);
  b.field("storehouseInventory", &Player::storehouseInventory);
  b.field("storage", &Player::storage);
  b.field("flight", &Player::flight);
  b.field("identify", &Player::identify);
  b.field("vanity", &Player::vanity);
  b.field("hidden", &Player::hidden);
  b.field("viewHidden", &Player::viewHidden);
  b.field("viewHiddenEq", &Player::viewHiddenEq);
  b.field("seen_items", &Player::seen_items);
  b.field("max_depth", &Player::max_depth);
  b.field("colors", &Player::colors);
  b.field("offsets", &Player::offsets);
  b.field("showHair", &Player::showHair);
  b.field("difficulty", &Player::difficulty);
  b.field("state", &Player::state);
  b.field("locateNPC", &Player::locateNPC);
  b.field("__ban_data", &Player::__ban_data);
  b.field("currencyIcon", &Player::currencyIcon);
  b.field("currencyValue", &Player::currencyValue);
  b.field("modal", &Player::modal);
  b.field("__adjust_max", &Player::__adjust_max);
  b.field("firingQuestComplete", &Player::firingQuestComplete);
  b.field("_flight", &Player::_flight);
  b.field("_pump", &Player::_pump);
  b.field("staminaWarning", &Player::staminaWarning);
  b.field("oxygenWarning", &Player::oxygenWarning);
  b.field("currentStorehouse", &Player::currentStorehouse);
  b.field("gui", &Player::gui);
  b.field("hotkeys", &Player::hotkeys);
  b.field("abilities", &Player::abilities);
  b.field("warning", &Player::warning);
  b.field("structure", &Player::structure);
  b.field("object", &Player::object);
  b.field("overObjects", &Player::overObjects);
  b.field("overStructure", &Player::overStructure);
  b.field("mutex", &Player::mutex);
  b.field("addMultipleItems", &Player::addMultipleItems);
  b.field("paused", &Player::paused);
  b.field("channel", &Player::channel);
  b.field("__location_id", &Player::__location_id);
  b.method("doTeleport", &Player::doTeleport, rt::opt(rt::Dynamic()));
  b.method("checkConnections", &Player::checkConnections);
  b.method("canJump", &Player::canJump);
  b.method("getFlight", &Player::getFlight);
  b.method("getJumpCost", &Player::getJumpCost);
  b.method("onJump", &Player::onJump);
  b.method("init", &Player::init);
  b.method("showWarning", &Player::showWarning);
  b.method("onOverlap", &Player::onOverlap);
  b.method("update_weight", &Player::update_weight);
  b.method("set_vehicle", &Player::set_vehicle);
  b.staticField("AUTO_HEAL", &Player::AUTO_HEAL);
  b.staticField("AUTO_STAMINA", &Player::AUTO_STAMINA);
  b.staticField("MOVE_ALL", &Player::MOVE_ALL);
  b.staticField("WARN_TOSS", &Player::WARN_TOSS);
  b.staticField("ITEM_DISCOVER", &Player::ITEM_DISCOVER);
  b.staticField("BLUEPRINT_PLACE", &Player::BLUEPRINT_PLACE);
  b.staticField("TALK_QUEST", &Player::TALK_QUEST);
  b.staticField("AUTO_COLLECT", &Player::AUTO_COLLECT);
  b.staticField("HOTKEY_SWITCH", &Player::HOTKEY_SWITCH);
  b.staticField("STOREHOUSE_PRIORITY", &Player::STOREHOUSE_PRIORITY);
  b.staticField("PVP", &Player::PVP);
  b.staticField("FISHING_SPOT", &Player::FISHING_SPOT);
  b.staticField("WATER_EXIT", &Player::WATER_EXIT);
  // ==== end reflect core ====
  // ==== reflect appearance ====
  // ==== end reflect appearance ====
  // ==== reflect names ====
  // ==== end reflect names ====
  // ==== reflect vitals ====
  b.method("addStamina", &Player::addStamina);
  b.method("loseStamina", &Player::loseStamina);
  b.method("getMaxStamina", &Player::getMaxStamina);
  b.method("getMaxOxygen", &Player::getMaxOxygen);
  // ==== end reflect vitals ====
  // ==== reflect damage ====
  // ==== end reflect damage ====
  // ==== reflect eating ====
  // ==== end reflect eating ====
  // ==== reflect tick ====
  b.method("handleSecond", &Player::handleSecond);
  // ==== end reflect tick ====
  // ==== reflect progression ====
  b.method("addExp", &Player::addExp);
  // ==== end reflect progression ====
  // ==== reflect storage ====
  b.method("getStorage", &Player::getStorage);
  // ==== end reflect storage ====
  // ==== reflect death ====
  // ==== end reflect death ====
  // ==== reflect record ====
  b.method("write", &Player::write);
  b.method("read", &Player::read, rt::opt(false));
  b.method("load", &Player::load);
  b.method("writePosition", &Player::writePosition);
  b.staticMethod("writeColors", &Player::writeColors);
  b.staticMethod("readColors", &Player::readColors);
  // ==== end reflect record ====
}

}  // namespace mining
