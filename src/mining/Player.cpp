#include "mining/Player.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/OffsetInfo.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Throw.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Random.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"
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
  stamina = (info ? info->stamina : 0) + statOrZero(rt::String("stamina"));
  paused = observable(rt::Dynamic(true));
  familiar = rt::make<familiar::FamiliarHandler>(rt::Ref<Player>(this));
  viewHidden = observable(rt::Dynamic(false));
  viewHiddenEq = observable(rt::Dynamic(false));
  inventory = rt::make<item::Inventory>();
  stickyItems = rt::make<rt::StringMap<bool>>();
  {
    auto members = rt::make<rt::Array<rt::Ref<item::BaseInventory>>>();
    members->push(inventory);
    storehouseInventory = rt::make<item::CompoundInventory>(members);
  }
  fillStickyPreset();
  storage = rt::make<rt::StringMap<rt::Ref<item::Storage>>>();
  inventory->addEventListener(ITEM_ADDED_EVENT, rt::self(this, &Player::item_added));
  if (rt::Ref<item::Storage> coins = getStorage(rt::String("coins")))
    coins->addEventListener(STORAGE_UPDATED, methodListener("checkQuestComplete"));
  state->addEventListener(STATE_CHANGED, methodListener("checkQuestComplete"));
  state->addEventListener(ADD_QUEST, methodListener("checkQuestComplete"));
  capacity = observable(rt::Dynamic(getCarryWeight()));
  hidden = observable(rt::Dynamic());
  max_depth = observable(rt::Dynamic(info ? info->max_depth : 0));
  eq_oxygen = observable(rt::Dynamic(0));
  seen_items = rt::make<rt::StringMap<bool>>();
  makeSlots();
  shield = observable(rt::Dynamic());
  flight = rt::make<rt::DynArray>();
  skills = rt::make<Skills>(rt::Ref<Player>(this));
  oxygen = (info ? info->oxygen : 0) + statOrZero(rt::String("oxygen")) + eq_oxygen->get().toInt();
  static const char* const kStatListeners[][2] = {{"health", "updateMaxHealth"},
                                                  {"stamina", "updateMaxStamina"},
                                                  {"weight", "update_weight"},
                                                  {"oxygen", "updateMaxOxygen"},
                                                  {"light", "updateLight"}};
  for (const auto& [stat, method] : kStatListeners)
    stats->get(rt::String(stat))->addEventListener(Stat::UPDATED, methodListener(method));
  {
    const int32_t s0 = rt::floatToInt(std::floor(Main::time() + 0.5));
    rt::Ref<orvex::common::Random> random = orvex::common::Random::fromSeed(s0);
    rt::Ref<rt::Anon> looks = getDefaults(info, random);
    colors = looks->get(rt::Atom("colors")).as<rt::StringMap<int32_t>>();
    offsets = looks->get(rt::Atom("offsets")).as<orvexfl::LayerManager::Offsets>();
  }
  addMultipleItems = rt::Dynamic(rt::nativeFunction(
      [weak = rt::WeakRef<Player>(this)](rt::Args args) -> rt::Dynamic {
        rt::Ref<Player> p = weak.lock();
        if (!p) return rt::Dynamic();
        auto list = rt::make<rt::DynArray>();
        for (size_t i = 0; i < args.size(); ++i) list->push(args[i]);
        bool found = false;
        rt::Dynamic stacks[] = {rt::Dynamic(list)};
        return rt::Reflect::callField(rt::Dynamic(p), rt::Atom("_addMultipleItems"), rt::Args(stacks, 1), &found);
      },
      -1));
  __x = rt::floatToInt(a.toFloat());
  __y = rt::floatToInt(b.toFloat());
  if (!a.isNull() || !b.isNull()) setPosition(a.toFloat(), b.toFloat(), false);
}

Player::Player(rt::EmptyTag) : world::TooltipObject(rt::EmptyTag{}) {
  // A blank player: every field null, 0 or false.
  __flags = 0;
  __familiar_flags = 0;
  staminaWarning = false;
  oxygenWarning = false;
  __location_id = 0;
}

void Player::fillStickyPreset() {
  if (!item::ItemInfo::items) return;
  for (const rt::String& id : item::ItemInfo::items->keys()) {
    rt::Ref<item::ItemInfo> def = item::ItemInfo::items->get(id);
    if (!def || !def->type || !def->type->canStore) continue;
    if (def->weight == 0 || (def->xml && def->xml->exists(rt::String("storage")))) stickyItems->set(def->id, true);
  }
}

void Player::makeSlots() {
  equipment = rt::make<item::EquipmentSlots>();
  vanity = rt::make<item::EquipmentSlots>();
}

rt::Ref<rt::Function> Player::methodListener(const char* name) {
  const rt::Atom method(name);
  rt::WeakRef<Player> weak(this);
  return rt::nativeFunction(
      [weak, method](rt::Args args) -> rt::Dynamic {
        rt::Ref<Player> p = weak.lock();
        if (!p) return rt::Dynamic();
        bool found = false;
        return rt::Reflect::callField(rt::Dynamic(p), method, args, &found);
      },
      -1);
}

int32_t Player::statOrZero(const rt::String& name) const {
  if (!stats || !stats->stats) return 0;
  const rt::Ref<Stat>* s = stats->stats->find(name);
  return s && *s ? (*s)->get() : 0;
}

int32_t Player::getCarryWeight() {
  if (stormInProgress()) return 15;
  rt::Ref<DifficultyMode> mode = difficulty ? difficulty : DifficultyMode::DEFAULT;
  const double m = mode ? DifficultyMode::modify(DEFAULT_WEIGHT, mode->capacityA, mode->capacityB) : DEFAULT_WEIGHT;
  return rt::floatToInt(std::floor(std::max(0.0, m) + 0.5)) + statOrZero(rt::String("weight"));
}

bool Player::stormInProgress() {
  const rt::ClassInfo* storm = rt::ClassInfo::byName("com.tamsinvoll.mining.effects.Storm");
  if (!storm) return false;
  return !storm->value()->__get(rt::Atom("instance"), false).isNull();
}

void Player::init() {}

rt::Ref<orvexfl::IXml> Player::getXml() { return info ? info->xml : nullptr; }

rt::Ref<PlayerInfo> Player::getInfo() { return info; }

rt::Ref<Player> Player::getOwner() { return rt::Ref<Player>(this); }

rt::Dynamic Player::getInventory() { return rt::Dynamic(inventory); }

rt::Dynamic Player::getEquipment() { return rt::Dynamic(equipment); }

rt::Ref<orvex::common::mutables::Mutable> Player::getUsername() {
  using orvex::common::mutables::Static;
  if (isPlayer(true)) return rt::make<Static>(rt::Dynamic(Main::getLocalName()));
  rt::Ref<Main> app = Main::running();
  if (app && app->remotePlayers)
    for (const rt::String& name : app->remotePlayers->keys())
      if (app->remotePlayers->get(name).object() == this) return rt::make<Static>(rt::Dynamic(name));
  return orvex::common::Lang::getText(rt::String("quests"), rt::String("unknown_reqs"));
}

void Player::showWarning(const rt::Dynamic& text) {
  if (warning) return;
  rt::Ref<orvex::common::mutables::Mutable> t = text.as<orvex::common::mutables::Mutable>();
  if (!t) t = rt::make<orvex::common::mutables::Static>(text);
  auto popup = rt::make<orvexfl::ui::Popup>(xPos + TILE / 2.0, yTile - TILE, -8, t, kWarningColor);
  warning = popup;
  rt::WeakRef<Player> weak(this);
  popup->onComplete = rt::nativeFunction(
      [weak](rt::Args) -> rt::Dynamic {
        if (rt::Ref<Player> p = weak.lock()) p->warning = nullptr;
        return rt::Dynamic();
      },
      0);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(WARNING, rt::Dynamic(popup)));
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
  if (!equipment || !equipment->slots) return rt::Dynamic();
  rt::Dynamic it{equipment->slots->valuesIterator()};
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<item::Equipment> e = rt::Reflect::callField(it, rt::Atom("next"), {}).as<item::Equipment>();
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

void Player::onOverlap(const rt::Ref<rt::Object>& over, const rt::Dynamic&) {
  rt::Ref<structure::Structure> next = rt::as<structure::Structure>(over);
  if (next == overStructure) return;
  rt::Ref<structure::Structure> old = overStructure;
  overStructure = next;
  rt::Dynamic self{rt::Ref<Player>(this)};
  if (old) rt::Reflect::callField(rt::Dynamic(old), rt::Atom("exit"), {self});
  if (next) rt::Reflect::callField(rt::Dynamic(next), rt::Atom("enter"), {self});
}

void Player::update_weight(const rt::Dynamic&) {
  if (capacity) capacity->set(rt::Dynamic(getCarryWeight()));
}

rt::Ref<world::Vehicle> Player::set_vehicle(const rt::Ref<world::Vehicle>& v) {
  if (v == vehicle) return v;
  {
    rt::Mutex::Lock hold(*mutex);
    if (vehicle && vehicle->rider.unsafeGet() == this) vehicle->rider = nullptr;
    vehicle = v;
    if (v) v->rider = rt::Ref<rt::Object>(this);
    snapshot();
  }
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(MOUNT, rt::Dynamic(v)));
  return v;
}

void Player::__updatePos() {
  rt::Mutex::Lock hold(*mutex);
  snapshot();
}

void Player::snapshot() {
  // The caller holds `mutex`.
  const world::BaseObject* body = vehicle ? static_cast<const world::BaseObject*>(vehicle.get()) : this;
  __x = body->xPos;
  __y = body->yTile;
  int32_t flags = __flags;
  if (body->renderer) flags = body->renderer->get_scaleX() >= 0 ? (flags | 1) : (flags & ~1);
  __flags = vehicle ? (flags | 2) : (flags & ~2);
}

void Player::item_added(const rt::Ref<rt::Event>& e) {
  if (!equipment || !storage) return;
  rt::Ref<item::ItemInfo> def = rt::Reflect::field(rt::Dynamic(e), rt::Atom("item")).as<item::ItemInfo>();
  if (!def || !def->xml) return;
  const rt::String name = def->xml->get(rt::String("storage"));
  if (name.isNull()) return;
  if (const rt::Ref<item::Storage>* s = storage->find(name); s && *s)
    rt::Reflect::callField(rt::Dynamic(*s), rt::Atom("update"), {});
}

void Player::changeEquipment(const rt::Dynamic& slotId, const rt::Dynamic&) {
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_EQUIP, slotId));
}

void Player::changeEqState(const rt::Dynamic& slotId, const rt::Dynamic&) {
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_EQ_STATE, slotId));
}

void Player::change_equipment_vanity(const rt::Dynamic& slotId, const rt::Dynamic&) {
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_VANITY, slotId));
}

rt::Dynamic Player::currentInventory() {
  if (vehicle && vehicle->inventory) return rt::Dynamic(vehicle->inventory);
  return rt::Dynamic(inventory);
}

rt::Dynamic Player::getPickaxe() {
  if (!equipment) return rt::Dynamic();
  return rt::Reflect::callField(rt::Dynamic(equipment), rt::Atom("getItem"), {rt::Dynamic(rt::String("pickaxe"))});
}

int32_t Player::getShowHair(bool) {
  showHair = SHOW_HAIR;
  if (equipment) {
    rt::Dynamic head =
        rt::Reflect::callField(rt::Dynamic(equipment), rt::Atom("getItem"), {rt::Dynamic(rt::String("head"))});
    rt::Ref<item::ItemInfo> def = head.as<item::ItemInfo>();
    if (!def && !head.isNull()) def = rt::Reflect::field(head, rt::Atom("item")).as<item::ItemInfo>();
    if (def && def->xml) showHair = parseShowHair(def->xml->get(rt::String("showHair")), SHOW_HAIR);
  }
  return showHair;
}

void Player::updateColors(bool flag) { dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE_COLORS, flag ? 1 : 0)); }

void Player::updateLight(const rt::Dynamic&) {}

rt::Ref<rt::Xml> Player::getEntry() {
  rt::Ref<orvexfl::IXml> xml = getXml();
  if (!xml) return nullptr;
  rt::Dynamic it = xml->elementsNamed(rt::String("respawn"));
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<rt::Xml> raw = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
    if (!raw) continue;
    const rt::String flag = raw->get(rt::String("flag"));
    if (flag.isNull() || (state && state->getFlag(flag))) return raw;
  }
  return nullptr;
}

int32_t Player::parseShowHair(const rt::String& text, int32_t def) {
  if (text.isNull()) return def;
  if (text.view() == "false") return NO_HAIR;
  return std::max(rt::parseInt(text.view()).value_or(0), def);
}

bool Player::filterLum(double lum, const rt::Ref<ColorInfo>& entry) {
  return std::abs(luminance(entry ? entry->color : 0) - lum) > 0.1;
}

double Player::luminance(int32_t c) {
  return 0.299 * ((c >> 16) & 0xFF) / 255.0 + 0.587 * ((c >> 8) & 0xFF) / 255.0 + 0.114 * (c & 0xFF) / 255.0;
}
// ==== end core ====

// ==== appearance ====

namespace {
// One draw of the generator as a fraction in [0, 1).
double draw(orvex::common::Random& random) { return random.nextFraction(); }

int32_t pick(orvex::common::Random& random, int32_t length) {
  return rt::floatToInt(std::floor(draw(random) * length));
}

int32_t intOrZero(const rt::String& text) { return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0); }
}  // namespace

rt::Ref<rt::Anon> Player::getDefaults(const rt::Ref<world::ObjectInfo>& definition,
                                      const rt::Ref<orvex::common::Random>& generator) {
  if (!generator) rt::throwString(rt::String("Player.getDefaults needs a random generator"));
  orvex::common::Random& random = *generator;
  auto colours = rt::make<rt::StringMap<int32_t>>();
  auto tiles = rt::make<orvexfl::LayerManager::Offsets>();
  rt::Ref<orvexfl::IXml> xml = definition ? definition->xml : nullptr;
  if (xml) {
    double skin = -1;
    rt::Dynamic it = xml->elementsNamed(rt::String("color"));
    while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
      rt::Ref<rt::Xml> c = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
      if (!c) continue;
      const rt::String id = c->get(rt::String("id"));
      const rt::String type = c->exists(rt::String("type")) ? c->get(rt::String("type")) : id;
      rt::Ref<ColorInfo::List> list = ColorInfo::get(type);
      if (skin != -1 && (id.view() == "eyes" || id.view() == "hair")) {
        auto kept = rt::make<ColorInfo::List>();
        for (int32_t i = 0; i < list->length(); ++i)
          if (filterLum(skin, list->get(i))) kept->push(list->get(i));
        list = kept;
      }
      int32_t colour = 0xFFFFFF;
      if (list->length() > 0) {
        rt::Ref<ColorInfo> entry = list->get(pick(random, list->length()));
        colour = entry ? entry->color : 0xFFFFFF;
      }
      colours->set(id, colour);
      if (id.view() == "skin") skin = luminance(colour);
    }

    rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("colors"), rt::Dynamic(colours));
    vars->set(rt::String("offsets"), rt::Dynamic(tiles));
    it = xml->elementsNamed(rt::String("offset"));
    while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
      rt::Ref<rt::Xml> o = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
      if (!o) continue;
      const rt::String id = o->get(rt::String("id"));
      if (o->exists(rt::String("show"))) {
        bool shown = false;
        try {
          shown = orvexfl::events::EventHandler::_execute(o->get(rt::String("show")), vars) == rt::Dynamic(true);
        } catch (...) {
          // A failing "show" script hides the part, as one giving false does.
          shown = false;
        }
        if (!shown) {
          tiles->set(id, orvexfl::TileOffset::HIDDEN);
          continue;
        }
      }
      if (o->exists(rt::String("count"))) {
        const int32_t count = intOrZero(o->get(rt::String("count")));
        const int32_t n = o->get(rt::String("hide")).view() == "true" ? count + 1 : count;
        const int32_t i = rt::floatToInt(std::floor(draw(random) * n));
        if (i >= count) {
          tiles->set(id, orvexfl::TileOffset::HIDDEN);
        } else {
          const int32_t offset = o->exists(rt::String("stride")) ? i * intOrZero(o->get(rt::String("stride"))) : i;
          tiles->set(id, rt::make<orvexfl::TileOffset>(o->get(rt::String("tile")), offset, false));
        }
      } else if (o->exists(rt::String("value"))) {
        tiles->set(id, orvexfl::TileOffset::fromXML(o));
      } else {
        const rt::String type = o->exists(rt::String("type")) ? o->get(rt::String("type")) : id;
        rt::Ref<OffsetInfo::List> list = OffsetInfo::get(type);
        if (list->length() > 0) {
          rt::Ref<OffsetInfo> entry = list->get(pick(random, list->length()));
          tiles->set(id, entry ? entry->offset : nullptr);
        } else {
          tiles->set(id, nullptr);
        }
      }
    }
  }
  tiles->set(rt::String("beard"), orvexfl::TileOffset::HIDDEN);
  if (Main::beforeDate(4, 1, 2018))
    for (const rt::String& key : colours->keys())
      colours->set(key, rt::floatToInt(std::floor(draw(random) * 16777216.0)));
  auto looks = rt::make<rt::Anon>();
  looks->set(rt::Atom("colors"), rt::Dynamic(colours));
  looks->set(rt::Atom("offsets"), rt::Dynamic(tiles));
  return looks;
}

// ==== end appearance ====

// ==== names ====

rt::Ref<rt::Object> Player::createByName(rt::Args args) {
  auto at = [&](size_t i) { return i < args.size() ? args[i] : rt::Dynamic(); };
  rt::Ref<State> st = at(0).as<State>();
  rt::Ref<PlayerInfo> type = at(1).as<PlayerInfo>();
  // Construction reads the type's values (health, vitals, slots, looks);
  // without one there is no player to make.
  if (!type) rt::throwString(rt::String("Cannot create a Player without a player type (PlayerInfo)"));
  return rt::make<Player>(st, type, rt::Dynamic(at(2).toInt()), rt::Dynamic(at(3).toInt()));
}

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
  if (!equipment || !equipment->slots) return;
  const rt::String skip = hidden ? hidden->get().toStringOrNull() : rt::String();
  rt::Ref<Player> self(this);
  for (const rt::String& slot : equipment->slots->keys()) {
    if (!skip.isNull() && slot == skip) continue;
    rt::Ref<item::ItemInfo> worn = equipment->get(slot);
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
  auto coins = rt::make<item::Storage>(name, 0x7FFFFFFF);
  storage->set(name, coins);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(ADD_STORAGE, rt::Dynamic(coins)));
  return coins;
}

// ==== end storage ====

// ==== death ====
// ==== end death ====

// ==== record ====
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
  b.method("getInventory", &Player::getInventory);
  b.method("getEquipment", &Player::getEquipment);
  b.method("getOwner", &Player::getOwner);
  b.method("getXml", &Player::getXml);
  b.method("getInfo", &Player::getInfo);
  b.method("getUsername", &Player::getUsername);
  b.method("getCarryWeight", &Player::getCarryWeight);
  b.method("showWarning", &Player::showWarning);
  b.method("onOverlap", &Player::onOverlap);
  b.method("update_weight", &Player::update_weight, rt::opt(rt::Dynamic()));
  b.method("set_vehicle", &Player::set_vehicle);
  b.method("__updatePos", &Player::__updatePos);
  b.method("item_added", &Player::item_added);
  b.method("changeEquipment", &Player::changeEquipment, rt::opt(rt::Dynamic()));
  b.method("changeEqState", &Player::changeEqState, rt::opt(rt::Dynamic()));
  b.method("change_equipment_vanity", &Player::change_equipment_vanity, rt::opt(rt::Dynamic()));
  b.method("currentInventory", &Player::currentInventory);
  b.method("getPickaxe", &Player::getPickaxe);
  b.method("getShowHair", &Player::getShowHair, rt::opt(false));
  b.method("updateColors", &Player::updateColors, rt::opt(false));
  b.method("updateLight", &Player::updateLight, rt::opt(rt::Dynamic()));
  b.method("getEntry", &Player::getEntry);
  b.method("currentArea", &Player::currentArea);
  b.method("getLayer", &Player::getLayer);
  b.method("isPlayer", &Player::isPlayer, rt::opt(false));
  b.staticMethod("parseShowHair", &Player::parseShowHair);
  b.staticMethod("filterLum", &Player::filterLum);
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
  b.staticMethod("getDefaults", &Player::getDefaults);
  // ==== end reflect appearance ====
  // ==== reflect names ====
  // Creation by name: (state, player type, x, y); refused without a type.
  b.ctorRaw(&Player::createByName);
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
  // ==== end reflect record ====
}

}  // namespace mining
