#include "mining/Player.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mining/LoseHealthEvent.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/BarDef.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/IEquippable.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Concat2.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "tiles/TileAnimation.hpp"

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

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// The value of a stat the player may lack; a missing stat counts as 0 and is
// not created.
int32_t vitalStat(const rt::Ref<Stats>& stats, const char* name) {
  return stats ? stats->getInt(rt::String(name)) : 0;
}

int32_t clampInt(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A player popup at the HUD's message spot (128, 52); shown only while the
// game's application runs (a remote or headless player shows nothing).
void vitalsPopup(const rt::Ref<Mutable>& text, double drift, int32_t color, int32_t outline, int32_t fadeIn,
                 int32_t hold, int32_t fadeOut) {
  auto app = rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance);
  if (!app || !app->container || !text) return;
  rt::make<orvexfl::ui::Popup>(128, 52, drift, text, color, outline, fadeIn, hold, fadeOut);
}

// The one-shot low-stamina or low-oxygen warning.
void vitalsWarning(const char* key) {
  vitalsPopup(Lang::getText(rt::String("warning"), rt::String(key)), 0, 0xFF2222, static_cast<int32_t>(0xFF000000),
              20, 60, 20);
}

// Raises a Bool for the length of a scope, also when it is left by a throw.
struct FlagScope {
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
  bool& flag;
};

}  // namespace

int32_t Player::getMaxHealth() { return (info ? info->health : 0) + vitalStat(stats, "health"); }

void Player::addHealth(int32_t amount) {
  if (!isPlayer(true)) return;
  world::Object::addHealth(amount);
}

void Player::setHealth(int32_t value, bool kill, const rt::Dynamic& attacker) {
  if (health == 0 && value > 0) {
    const int32_t hair = getShowHair(true);
    const bool changed = hair != showHair;
    showHair = hair;
    if (changed) updateColors(false);
  }
  world::Object::setHealth(value, kill, attacker);
}

void Player::updateMaxHealth(const rt::Dynamic&) {
  const int32_t max = getMaxHealth();
  if (max < health) health = max;
  FlagScope adjusting(__adjust_max);
  dispatchEvent(rt::make<world::HealthEvent>(world::HealthEvent::CHANGE_HEALTH, rt::Dynamic(), 0));
}

int32_t Player::getStamina() { return stamina; }

int32_t Player::getMaxStamina() { return (info ? info->stamina : 0) + vitalStat(stats, "stamina"); }

double Player::getStaminaPercent() {
  const int32_t max = getMaxStamina();
  return max > 0 ? static_cast<double>(stamina) / max : 0.0;
}

void Player::addStamina(int32_t amount) {
  const int32_t next = clampInt(std::min<int64_t>(static_cast<int64_t>(stamina) + amount, getMaxStamina()));
  if (next == stamina) return;
  stamina = next;
  staminaWarning = true;
  dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
}

void Player::loseStamina(int32_t amount) {
  int64_t v = static_cast<int64_t>(stamina) - amount;
  if (v < 0) {
    const bool critical = -v >= health;
    v = autoStamina(clampInt(v), critical);
    v = std::min<int64_t>(v, getMaxStamina());
    if (v < 0) {
      stamina = 0;
      dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
      loseHealth(clampInt(-v), 0, rt::Dynamic(), nullptr, 0, true);
      if (staminaWarning) {
        if (isPlayer(true)) vitalsWarning("stamina");
        staminaWarning = false;
      }
      return;
    }
  }
  if (v != stamina) {
    stamina = clampInt(v);
    dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
  }
}

void Player::setStamina(int32_t value) {
  if (value < stamina)
    loseStamina(clampInt(static_cast<int64_t>(stamina) - value));
  else
    addStamina(clampInt(static_cast<int64_t>(value) - stamina));
}

void Player::restoreStamina(double fraction) {
  const int64_t target = rt::floatToInt(std::floor(getMaxStamina() * fraction + 0.5));
  if (target - stamina > 0) addStamina(clampInt(target - stamina));
}

void Player::updateMaxStamina(const rt::Dynamic&) {
  const int32_t max = getMaxStamina();
  if (max < stamina) stamina = max;
  FlagScope adjusting(__adjust_max);
  dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
}

int32_t Player::getOxygen() { return oxygen; }

int32_t Player::getMaxOxygen() {
  const int64_t eq = eq_oxygen ? eq_oxygen->get().toInt() : 0;
  return clampInt(static_cast<int64_t>(info ? info->oxygen : 0) + vitalStat(stats, "oxygen") + eq);
}

double Player::getOxygenPercent() {
  const int32_t max = getMaxOxygen();
  return max > 0 ? static_cast<double>(oxygen) / max : 0.0;
}

void Player::addOxygen(int32_t amount) {
  const int32_t next = clampInt(std::min<int64_t>(static_cast<int64_t>(oxygen) + amount, getMaxOxygen()));
  if (next == oxygen) return;
  oxygen = next;
  oxygenWarning = true;
  dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
}

void Player::loseOxygen(int32_t amount) {
  int64_t v = static_cast<int64_t>(oxygen) - amount;
  const int32_t max = getMaxOxygen();
  if (v < max && state) state->setFlag(rt::String("show_oxygen"), true);
  if (v < 0) {
    v = std::min<int64_t>(autoOxygen(clampInt(v)), max);
    if (v < 0) {
      oxygen = 0;
      dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
      loseHealth(clampInt(-v * OXYGEN_TO_HEALTH), 0, rt::Dynamic(), nullptr, 0, true);
      if (oxygenWarning) {
        if (isPlayer(true)) vitalsWarning("oxygen");
        oxygenWarning = false;
      }
      return;
    }
  }
  if (v != oxygen) {
    oxygen = clampInt(v);
    dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
  }
}

void Player::setOxygen(int32_t value) {
  if (value < oxygen)
    loseOxygen(clampInt(static_cast<int64_t>(oxygen) - value));
  else
    addOxygen(clampInt(static_cast<int64_t>(value) - oxygen));
}

void Player::restoreOxygen() { addOxygen(clampInt(static_cast<int64_t>(getMaxOxygen()) - oxygen)); }

void Player::updateMaxOxygen(const rt::Dynamic&) {
  const int32_t max = getMaxOxygen();
  if (max < oxygen) oxygen = max;
  FlagScope adjusting(__adjust_max);
  dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
}

namespace {
rt::Ref<item::Storage> powerStorage(const rt::Ref<rt::StringMap<rt::Ref<item::Storage>>>& storages) {
  if (!storages) return nullptr;
  const rt::Ref<item::Storage>* s = storages->find(rt::String("power"));
  return s ? *s : nullptr;
}
}  // namespace

int32_t Player::getPower() {
  rt::Ref<item::Storage> s = powerStorage(storage);
  return s ? s->getValue() : 0;
}

int32_t Player::getMaxPower() {
  rt::Ref<item::Storage> s = powerStorage(storage);
  return s ? s->getMaxValue() : 0;
}

double Player::getPowerPercent() {
  rt::Ref<item::Storage> s = powerStorage(storage);
  if (!s || s->getMaxValue() == 0) return 0.0;
  return static_cast<double>(s->getValue()) / s->getMaxValue();
}

void Player::losePower(int32_t amount) {
  if (rt::Ref<item::Storage> s = powerStorage(storage)) s->loseValue(amount);
}

void Player::restorePower(bool showText) {
  rt::Ref<item::Storage> s = powerStorage(storage);
  if (!s) return;
  rt::Ref<Mutable> text;
  if (showText) text = Lang::getText(rt::String("common"), rt::String("restore_power"));
  s->restoreValue(text);
}

void Player::restorePowerFrom(const rt::Dynamic& source, int32_t rate) {
  rt::Ref<item::Storage> s = powerStorage(storage);
  if (!s) return;
  const int64_t missing = static_cast<int64_t>(s->getMaxValue()) - s->getValue();
  if (missing <= 0) return;
  // A rate below 1 turns no fuel into power (and keeps the fuel count free
  // of a division by zero).
  const int64_t fuel = rate >= 1 ? rt::Reflect::callField(source, rt::Atom("getUsableFuel"), {}).toInt() : 0;
  const int64_t available = std::max<int64_t>(0, fuel) * std::max(rate, 0);
  const bool partial = missing > available;
  const int64_t amount = partial ? available : missing;
  if (isPlayer(true))
    vitalsPopup(Lang::getText(rt::String("common"), rt::String(partial ? "restore_power_partial" : "restore_power")),
                0, orvexfl::ui::Tooltip::DEFAULT_COLOR, orvexfl::ui::Tooltip::DEFAULT_BG, 20, 20, 20);
  s->addValue(clampInt(amount));
  const int64_t used = amount > 0 ? (amount + rate - 1) / rate : 0;
  rt::Reflect::callField(source, rt::Atom("useFuel"), {rt::Dynamic(clampInt(used))});
}
// ==== end vitals ====

// ==== damage ====
namespace {

// An attribute of an XML view read as an integer: `absent` without it, 0
// when it is no number.
int64_t xmlInt(const rt::Ref<orvexfl::IXml>& xml, const char* name, int64_t absent) {
  if (!xml || !xml->exists(rt::String(name))) return absent;
  std::optional<int64_t> v = rt::parseInt(xml->get(rt::String(name)).view());
  return v ? *v : 0;
}

bool xmlTrue(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml && xml->get(rt::String(name)) == rt::String("true");
}

}  // namespace

int32_t Player::loseHealth(int32_t amount, int32_t flags, const rt::Dynamic& attacker,
                           const rt::Ref<world::Element>& element, double scaleX, bool playSFX) {
  // A remote player's game applies its own damage: the blow goes out as an event.
  if (!isPlayer(true)) {
    dispatchEvent(rt::make<LoseHealthEvent>(LOSE_HEALTH, attacker, amount, flags, element, scaleX, playSFX));
    return 0;
  }
  if (paused && paused->get().toBool()) return 0;
  if (stats && stats->getInt(rt::String("invulnerable")) >= 1) {
    if (amount >= 1 && !attacker.isNull())
      showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("dodged")));
    return 0;
  }
  if (attacker.isNull()) return world::Object::loseHealth(amount, flags, attacker, element, scaleX, playSFX);

  const bool self = attacker.object() == static_cast<rt::Object*>(this);
  rt::Ref<item::Item> held = shield ? shield->get().as<item::Item>() : nullptr;
  if (held && held->info) {
    rt::Ref<orvexfl::IXml> xml = held->info->xml;
    const bool covered = !((flags & world::Object::CRITICAL) && !xmlTrue(xml, "omnidirectional")) &&
                         !((flags & world::Object::IGNORE_ARMOR) && !xmlTrue(xml, "blockIgnoreArmor"));
    if (covered) {
      if (!self) handleHit(held, attacker);
      rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(held->info);
      rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(held->getCustomName());
      int64_t defense = (eq ? eq->defense : 0) + xmlInt(mod, "defense", 0);
      if (element) defense += (eq ? eq->elementDefense : 0) + xmlInt(mod, "elementDefense", 0);
      int64_t d = world::Object::getDamage(amount, clampInt(defense), element, held->info->_getElement(held->getCustomName()),
                                           false);
      if (d >= 1) {
        // A cost per point below 0 would pay the player for blocking: it counts as 0.
        const int64_t blockCost = std::max<int64_t>(0, xmlInt(xml, "blockCost", 1));
        const rt::String block = xml ? xml->get(rt::String("block")) : rt::String();
        if (block == rt::String("stamina")) {
          int64_t cost = d * blockCost;
          const rt::String statName = xml->get(rt::String("staminaStat"));
          if (!statName.isNull() && cost >= 1) {
            const int64_t v = vitalStat(stats, statName);
            const int64_t cut = static_cast<int64_t>(std::ceil(static_cast<double>(cost) * static_cast<double>(v) / 10.0));
            cost -= std::min(cost - 1, cut);
          }
          loseStamina(clampInt(cost));
          d = 0;
        } else if (!block.isNull() && storage && storage->exists(block)) {
          rt::Ref<item::Storage> pool = getStorage(block);
          // A free block (cost 0) covers the whole blow without drawing on the storage.
          const int64_t n = blockCost > 0 ? std::min<int64_t>(pool->getValue() / blockCost, d) : d;
          if (n * blockCost > 0) pool->loseValue(clampInt(n * blockCost));
          d -= n;
        } else if (block.isNull()) {
          if (equipment) equipment->increaseValue(rt::Dynamic(rt::Ref<Player>(this)), rt::String("shield"), clampInt(d));
          d -= difficulty ? difficulty->maxShieldBlock : 0;
        }
      }
      if (d < 1) {
        onBlocked(attacker, playSFX, false, true);
        return 0;
      }
      amount = clampInt(d);
    }
  }
  if (!self && equipment) {
    if (rt::Ref<item::Item> armor = equipment->getItem(rt::String("armor"))) handleHit(armor, attacker);
  }
  return world::Object::loseHealth(amount, flags, attacker, element, scaleX, playSFX);
}
// ==== end damage ====

// ==== eating ====
namespace {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// percent% of base, as the eating rules compute it: the integer product,
// divided by 100 in floating point, floored.
int32_t percentYield(int64_t percent, int64_t base) {
  return clampInt(static_cast<int64_t>(std::floor(static_cast<double>(percent * base) / 100.0)));
}

// ceil(missing / per) for a positive `per`.
int64_t itemsFor(int64_t missing, int64_t per) { return missing <= 0 ? 0 : (missing + per - 1) / per; }

rt::String eatStorageId(const rt::Ref<item::ItemInfo>& info) {
  return info && info->xml ? info->xml->get(rt::String("eatStorage")) : rt::String();
}

// The "stat" children of a definition's XML, in document order.
std::vector<rt::Ref<orvexfl::IXml>> statChildren(const rt::Ref<item::ItemInfo>& info) {
  std::vector<rt::Ref<orvexfl::IXml>> out;
  if (!info || !info->xml) return out;
  for (const rt::Ref<orvexfl::IXml>& c : info->xml->elementsNamed(rt::String("stat"))) out.push_back(c);
  return out;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string trimmed(const std::string& text) {
  const size_t from = text.find_first_not_of(" \t\r\n");
  if (from == std::string::npos) return std::string();
  return text.substr(from, text.find_last_not_of(" \t\r\n") + 1 - from);
}

int32_t xmlNumber(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return 0;
  std::optional<int32_t> v = rt::parseInt(xml->get(rt::String(name)).view());
  return v ? *v : 0;
}

}  // namespace

namespace {
int32_t healYield(Player& p, const rt::Ref<item::ItemInfo>& info) {
  return info->health_p ? percentYield(info->health, p.getMaxHealth()) : info->health;
}
int32_t oxygenYield(Player& p, const rt::Ref<item::ItemInfo>& info) {
  return info->oxygen_p ? percentYield(info->oxygen, p.getMaxOxygen()) : info->oxygen;
}
int32_t staminaYield(Player& p, const rt::Ref<item::ItemInfo>& info) {
  return info->getStamina(rt::Ref<Player>(&p));
}
// The storage a definition's "eatStorage" names, made on demand; null without one.
rt::Ref<item::Storage> eatStorage(Player& p, const rt::Ref<item::ItemInfo>& info) {
  const rt::String id = eatStorageId(info);
  return id.isNull() ? nullptr : p.getStorage(id);
}
int32_t storageYield(Player& p, const rt::Ref<item::ItemInfo>& info) {
  if (!info->storage_p) return info->storage;
  rt::Ref<item::Storage> s = eatStorage(p, info);
  return percentYield(s ? s->getMaxValue() : 0, info->storage);
}
}  // namespace

namespace {

// Whether the eating cooldown runs (the "full" stat at 1 or more); a player
// without the stat has none.
bool isFull(const rt::Ref<Stats>& stats) { return stats && stats->getInt(rt::String("full")) >= 1; }

// The notification of automatic eating: the text of `key` with one item of
// the definition named in red.
void autoEatNotice(const char* key, const rt::Ref<item::ItemInfo>& info) {
  auto app = rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance);
  if (!app || !app->container) return;
  rt::Ref<Mutable> name;
  const rt::String ref = info->xml ? info->xml->get(rt::String("name")) : rt::String();
  if (!ref.isNull()) name = Lang::getTextFromTitle(ref);
  if (!name) name = Lang::getText(rt::String("item.names"), ref.isNull() ? info->id : ref);
  std::string text = Lang::getText(rt::String("common"), rt::String(key))->get().toString().std();
  const std::string itemText = "[color=ff2222]" + item::Item::getIconDisplay(info, rt::String()).std() + " " +
                               name->get().toString().std() + "[/color]";
  text = replaceAll(replaceAll(text, "{count}", "1"), "{item}", itemText);
  ui::NotificationQueue::showNotification(
      rt::make<orvexfl::ui::FormattedTooltip>(0, 0, rt::String(text), false, 0xFFFFFF, static_cast<int32_t>(0xAA000000)));
}

// One line of the eating popup: the tile tag, then the signed change.
void eatLine(std::string& text, const std::string& tile, int64_t change) {
  if (change == 0) return;
  text += " [tile=" + tile + "] ";
  if (change >= 1) text += "+";
  text += orvex::common::Utils::largeNumberFormat(clampInt(change)).std();
}

}  // namespace

bool Player::__eat(const rt::Ref<item::ItemValueCt>& stack, int32_t count) {
  if (isFull(stats)) return false;
  if (!stack || !stack->item || count < 1 || stack->count < count) return false;
  rt::Ref<item::ItemInfo> info = stack->item;
  const int32_t h0 = health, s0 = stamina, o0 = oxygen;
  const int64_t heal = healYield(*this, info);
  const int64_t stam = staminaYield(*this, info);
  const int64_t oxy = oxygenYield(*this, info);
  rt::Ref<item::Storage> pool = eatStorage(*this, info);
  const int64_t store = pool ? storageYield(*this, info) : 0;
  const int32_t v0 = pool ? pool->getValue() : 0;

  if (heal >= 1) addHealth(clampInt(count * heal));
  if (stam >= 1) addStamina(clampInt(count * stam));
  if (oxy >= 1) addOxygen(clampInt(count * oxy));
  if (store >= 1) pool->addValue(clampInt(count * store));
  const bool storageChanged = pool && pool->getValue() != v0;

  const bool changed = applyMod(info, count);
  if (!changed && !storageChanged && health == h0 && stamina == s0 && oxygen == o0) {
    // Nothing would come of it: the player may drop the items instead.
    auto text = rt::make<orvex::common::mutables::Concat2>(
        rt::make<orvex::common::mutables::Concat>(Lang::getText(rt::String("warning"), rt::String("no_effect")),
                                                  rt::String("\n")),
        Lang::getText(rt::String("warning"), rt::String("drop_instead")));
    rt::Ref<Player> self(this);
    rt::Ref<item::ItemValueCt> held = stack;
    auto prompt = rt::make<ui::Prompt>(text, rt::nativeFunction([self, held, count](rt::Args) {
                                         self->drop(held, count);
                                         return rt::Dynamic();
                                       }));
    if (auto app = rt::as<orvexfl::adv::AdvApp>(orvexfl::Application::instance))
      if (app->container) app->container->addDisplay(prompt, app->getUILayer());
    return false;
  }

  if (heal < 0) loseHealth(clampInt(count * -heal), 0, rt::Dynamic(), nullptr, 0, true);
  if (stam < 0) loseStamina(clampInt(count * -stam));
  if (oxy < 0) loseOxygen(clampInt(count * -oxy));
  if (store < 0 && pool) pool->loseValue(clampInt(count * -store));
  if (isPlayer(true) && info->xml) {
    const rt::String sound = orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(info->xml), rt::String("eat"));
    if (!sound.isNull()) orvexfl::adv::sound::Sound::play(sound);
  }
  inventory->addItems(info, -count, stack->value, stack->name);
  onEat();
  return true;
}

bool Player::eat(const rt::Ref<item::ItemValueCt>& stack, int32_t count) {
  if (!stack || !stack->item) return false;
  rt::Ref<item::ItemInfo> info = stack->item;
  const rt::String storeId = eatStorageId(info);
  auto storeValue = [&]() -> int64_t {
    if (storeId.isNull() || !storage) return 0;
    const rt::Ref<item::Storage>* s = storage->find(storeId);
    return s && *s ? (*s)->getValue() : 0;
  };
  const int64_t h0 = health, s0 = stamina, o0 = oxygen, v0 = storeValue();
  if (!__eat(stack, count)) return false;

  std::string text;
  eatLine(text, "health", health - h0);
  eatLine(text, "stamina", stamina - s0);
  eatLine(text, "oxygen", oxygen - o0);
  if (const int64_t dv = storeValue() - v0) {
    std::string tile = storeId.std();
    if (ui::StatusBars::bars)
      if (const rt::Ref<ui::BarDef>* bar = ui::StatusBars::bars->find(storeId))
        if (*bar && !(*bar)->tile.isNull()) tile = (*bar)->tile.std();
    if (tiles::TileAnimation::anims && tiles::TileAnimation::anims->exists(rt::String(tile))) tile += " anim=" + tile;
    eatLine(text, tile, dv);
  }
  if (count >= 1)
    for (const rt::Ref<orvexfl::IXml>& st : statChildren(info)) {
      const int64_t v = xmlNumber(st, "value");
      text += " [tile=stat." + st->get(rt::String("id")).toString().std() + "] ";
      if (v >= 1) text += "+";
      text += orvex::common::Utils::largeNumberFormat(clampInt(v * count)).std();
    }
  text = trimmed(text);
  if (!text.empty())
    vitalsPopup(rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(text))), -16, 0xFFFFFF,
                static_cast<int32_t>(0xFF000000), 20, 45, 20);
  return true;
}

int32_t Player::getMaxEat(const rt::Ref<item::ItemValueCt>& stack) {
  if (!stack || !stack->item) return 0;
  rt::Ref<item::ItemInfo> info = stack->item;
  int64_t n = 0;
  const int64_t heal = healYield(*this, info);
  const int64_t stam = staminaYield(*this, info);
  const int64_t oxy = oxygenYield(*this, info);
  if (heal >= 1) n = itemsFor(static_cast<int64_t>(getMaxHealth()) - health, heal);
  if (stam >= 1) n = std::max(n, itemsFor(static_cast<int64_t>(getMaxStamina()) - stamina, stam));
  if (oxy >= 1) n = std::max(n, itemsFor(static_cast<int64_t>(getMaxOxygen()) - oxygen, oxy));
  if (rt::Ref<item::Storage> pool = eatStorage(*this, info)) {
    const int64_t store = storageYield(*this, info);
    if (store >= 1) n = std::max(n, itemsFor(static_cast<int64_t>(pool->getMaxValue()) - pool->getValue(), store));
  }
  for (const rt::Ref<orvexfl::IXml>& st : statChildren(info)) {
    rt::Ref<Stat> stat = stats->get(st->get(rt::String("id")));
    if (st->exists(rt::String("time"))) {
      if (n == 0 && stat->temp_buff_time < xmlNumber(st, "time")) n = 1;
    } else if (st->exists(rt::String("max"))) {
      // A buff of 0 per item never reaches the maximum: it asks for no item.
      const int64_t value = xmlNumber(st, "value");
      if (value != 0)
        n = std::max<int64_t>(n, static_cast<int64_t>(std::ceil(
                                     static_cast<double>(xmlNumber(st, "max") - static_cast<int64_t>(stat->perma_buff)) /
                                     static_cast<double>(value))));
    } else {
      n = stack->count;
    }
  }
  return clampInt(std::min<int64_t>(n, stack->count));
}

void Player::onEat() {
  rt::Ref<DifficultyMode> mode = difficulty ? difficulty : DifficultyMode::current;
  const int32_t d = mode ? mode->eatCooldown : 0;
  if (d <= 0) return;
  // tempBuff only ever lengthens a running buff, so a longer cooldown stays.
  stats->get(rt::String("full"))->tempBuff(1, d);
}

bool Player::healthRestoringItem(const rt::Ref<item::ItemInfo>& info) {
  return info && info->hasActionId(rt::String("eat")) && healYield(*this, info) > 0 &&
         !(info->xml && info->xml->get(rt::String("autoEat")) == rt::String("false"));
}

bool Player::staminaRestoringItem(bool critical, const rt::Ref<item::ItemInfo>& info) {
  return info && info->hasActionId(rt::String("eat")) && staminaYield(*this, info) > 0 &&
         (critical || healYield(*this, info) == 0) && !(info->xml && info->xml->exists(rt::String("autoEat")));
}

bool Player::oxygenRestoringItem(const rt::Ref<item::ItemInfo>& info) {
  return info && info->hasActionId(rt::String("eat")) && oxygenYield(*this, info) > 0;
}

int32_t Player::healPriority(const rt::Ref<item::ItemData>& a, const rt::Ref<item::ItemData>& b) {
  auto key = [this](const rt::Ref<item::ItemData>& d) -> int64_t {
    rt::Ref<item::ItemInfo> info = d ? d->item : nullptr;
    if (!info) return 0;
    std::optional<int32_t> p =
        info->xml ? rt::parseInt(info->xml->get(rt::String("autoEat")).view()) : std::optional<int32_t>();
    return static_cast<int64_t>(p.value_or(0)) * 1000 + healYield(*this, info);
  };
  return clampInt(key(a) - key(b));
}

namespace {
// The stacks of an inventory that pass `keep`, as `getItems` lists them
// (sorted by `order` when one is given).
std::vector<rt::Ref<item::ItemData>> stacksOf(const rt::Ref<item::BaseInventory>& inv,
                                              std::function<bool(const rt::Ref<item::ItemInfo>&)> keep,
                                              std::function<int32_t(const rt::Ref<item::ItemData>&,
                                                                    const rt::Ref<item::ItemData>&)> order) {
  std::vector<rt::Ref<item::ItemData>> out;
  if (!inv) return out;
  rt::Ref<rt::Function> filter = rt::nativeFunction([keep](rt::Args a) {
    return rt::Dynamic(keep(a.size() > 0 ? a[0].as<item::ItemInfo>() : nullptr));
  });
  rt::Ref<rt::Function> sort;
  if (order)
    sort = rt::nativeFunction([order](rt::Args a) {
      return rt::Dynamic(order(a.size() > 0 ? a[0].as<item::ItemData>() : nullptr,
                               a.size() > 1 ? a[1].as<item::ItemData>() : nullptr));
    });
  rt::Dynamic it = rt::Dynamic(inv->getItems(rt::Dynamic(filter), sort ? rt::Dynamic(sort) : rt::Dynamic()));
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    if (rt::Ref<item::ItemData> d = rt::Reflect::callField(it, rt::Atom("next"), {}).as<item::ItemData>())
      out.push_back(d);
  return out;
}
}  // namespace

int32_t Player::autoHeal(int32_t newHealth) {
  if (isFull(stats) || !AUTO_HEAL || health == getMaxHealth()) return 0;
  rt::Ref<item::ItemData> chosen;
  int64_t heal = 0;
  for (const rt::Ref<item::ItemData>& d :
       stacksOf(currentInventory(), [this](const rt::Ref<item::ItemInfo>& i) { return healthRestoringItem(i); },
                [this](const rt::Ref<item::ItemData>& a, const rt::Ref<item::ItemData>& b) {
                  return healPriority(a, b);
                })) {
    const int64_t h = healYield(*this, d->item);
    // The test ignores the cap at the maximum health.
    if (static_cast<int64_t>(newHealth) + h <= 0) continue;
    chosen = d;
    heal = h;
    break;
  }
  if (!chosen) return 0;
  rt::Ref<item::ItemInfo> info = chosen->item;
  currentInventory()->addItems(info, -1);
  addStamina(staminaYield(*this, info));
  staminaWarning = false;
  if (isPlayer(true)) autoEatNotice("auto_eat", info);
  onEat();
  return clampInt(std::min<int64_t>(health + heal, getMaxHealth()) - health + newHealth);
}

int32_t Player::autoStamina(int32_t newStamina, bool critical) {
  if (isFull(stats) || !(AUTO_STAMINA || (critical && AUTO_HEAL)) || stamina == getMaxStamina()) return newStamina;
  rt::Ref<item::ItemData> chosen;
  int64_t gain = 0;
  for (const rt::Ref<item::ItemData>& d : stacksOf(
           currentInventory(),
           [this, critical](const rt::Ref<item::ItemInfo>& i) { return staminaRestoringItem(critical, i); }, nullptr)) {
    const int64_t g = staminaYield(*this, d->item);
    if (static_cast<int64_t>(newStamina) + g < 0) continue;
    chosen = d;
    gain = g;
    break;
  }
  if (!chosen) return newStamina;
  rt::Ref<item::ItemInfo> info = chosen->item;
  currentInventory()->addItems(info, -1);
  addHealth(healYield(*this, info));
  if (isPlayer(true)) autoEatNotice("auto_eat_stamina", info);
  onEat();
  return clampInt(std::min<int64_t>(stamina + gain, getMaxStamina()) - stamina + newStamina);
}

int32_t Player::autoOxygen(int32_t newOxygen) {
  if (isFull(stats) || !AUTO_STAMINA || oxygen == getMaxOxygen()) return newOxygen;
  rt::Ref<item::ItemData> chosen;
  int64_t gain = 0;
  for (const rt::Ref<item::ItemData>& d : stacksOf(
           currentInventory(), [this](const rt::Ref<item::ItemInfo>& i) { return oxygenRestoringItem(i); }, nullptr)) {
    const int64_t g = oxygenYield(*this, d->item);
    if (static_cast<int64_t>(newOxygen) + g < 0) continue;
    chosen = d;
    gain = g;
    break;
  }
  if (!chosen) return newOxygen;
  rt::Ref<item::ItemInfo> info = chosen->item;
  currentInventory()->addItems(info, -1);
  oxygenWarning = true;
  if (isPlayer(true)) autoEatNotice("auto_eat_oxygen", info);
  onEat();
  return clampInt(std::min<int64_t>(oxygen + gain, getMaxOxygen()) - oxygen + newOxygen);
}

void Player::fullRestore() {
  const int64_t h = static_cast<int64_t>(getMaxHealth()) - health;
  if (h > 0) addHealth(clampInt(h));
  const int64_t s = static_cast<int64_t>(getMaxStamina()) - stamina;
  if (s > 0) addStamina(clampInt(s));
}
// ==== end eating ====

// ==== tick ====
void Player::handleSecond() {
  // The changes of this second are the local user's own, so the replication
  // watchers send them; the flag comes back on every exit.
  const bool savedKey = orvexfl::TouchAdapter::__is_action_key;
  struct RestoreKey {
    bool saved;
    ~RestoreKey() { orvexfl::TouchAdapter::__is_action_key = saved; }
  } restoreKey{savedKey};
  orvexfl::TouchAdapter::__is_action_key = true;

  rt::Ref<Player> self(this);
  stats->handleSecond();
  if (overObjects) {
    // A snapshot: an overlap reaction may change the list.
    std::vector<rt::Ref<world::Object>> over;
    for (int32_t i = 0; i < overObjects->length(); ++i)
      if (rt::Ref<world::Object> o = rt::as<world::Object>(overObjects->get(i))) over.push_back(o);
    for (const rt::Ref<world::Object>& o : over) o->overlapSecond(self);
  }
  const bool underwater = isUnderwater();
  if (equipment) {
    for (const rt::String& s : equipment->slotIdList()) {
      rt::Ref<item::Item> worn = equipment->getItem(s);
      if (!worn || !worn->info) continue;
      rt::Ref<item::ItemInfo> info = worn->info;
      if (!checkUnderwater(info, underwater)) continue;
      info->runEvent(rt::String("handleSecond"), self, worn);
      auto hiddenSlot = [this]() { return hidden ? hidden->get().toStringOrNull() : rt::String(); };
      if (hiddenSlot() != s && info->equipCost) {
        rt::Ref<item::EquipCost> cost = rt::as<item::EquipCost>(info->equipCost);
        if (cost && cost->canRun(self, s)) cost->run(self, s);
      }
      if (hiddenSlot() != s && info->xml && info->xml->get(rt::String("hide")) == rt::String("true") &&
          hiddenSlot().isNull() && worn->value == 0) {
        if (isPlayer(true) && this->info && this->info->xml) {
          const rt::String sound =
              orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(this->info->xml), rt::String("hide"));
          if (!sound.isNull()) orvexfl::adv::sound::Sound::play(sound);
        }
        hidden->set(rt::Dynamic(s));
        std::optional<int32_t> durability = rt::parseInt(info->xml->get(rt::String("durability")).view());
        worn->setValue(durability.value_or(0));
      }
    }
  }
  if (isFlying() && _flight && _flight->flight && _flight->flight->equipCost) {
    rt::Ref<item::EquipCost> cost = rt::as<item::EquipCost>(_flight->flight->equipCost);
    if (cost) cost->run(self, _flight->xml ? _flight->xml->get(rt::String("slot")) : rt::String());
  }
  updateMusic();
  if (this->info && this->info->xml)
    Main::runEvent(rt::String("handleSecond"), self, this->info->xml, rt::Dynamic(self), nullptr, nullptr, nullptr);
}

void Player::_increaseValue(const rt::Dynamic& owner, const rt::Ref<item::Item>& worn, int32_t amount) {
  if (!worn || !worn->info) return;
  auto* holder = dynamic_cast<world::IEquippable*>(owner.object());
  if (!holder) return;
  rt::Ref<item::EquipmentSlots> slots = holder->getEquipment().as<item::EquipmentSlots>();
  if (slots && slots->isEquipped(worn->info, worn->value, worn->getCustomName())) {
    slots->increaseValue(owner, worn->info->xml ? worn->info->xml->get(rt::String("slot")) : rt::String(), amount);
    return;
  }
  worn->increaseValue(holder->getInventory().as<item::BaseInventory>(), amount);
}

void Player::increaseValue(const rt::Ref<item::Item>& worn, int32_t amount) {
  _increaseValue(rt::Dynamic(rt::Ref<Player>(this)), worn, amount);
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
  b.method("getMaxHealth", &Player::getMaxHealth);
  b.method("addHealth", &Player::addHealth);
  b.method("setHealth", &Player::setHealth, rt::opt(true), rt::opt(rt::Dynamic()));
  b.method("updateMaxHealth", &Player::updateMaxHealth);
  b.method("getStamina", &Player::getStamina);
  b.method("getMaxStamina", &Player::getMaxStamina);
  b.method("getStaminaPercent", &Player::getStaminaPercent);
  b.method("addStamina", &Player::addStamina);
  b.method("loseStamina", &Player::loseStamina);
  b.method("setStamina", &Player::setStamina);
  b.method("restoreStamina", &Player::restoreStamina, rt::opt(1.0));
  b.method("updateMaxStamina", &Player::updateMaxStamina);
  b.method("getOxygen", &Player::getOxygen);
  b.method("getMaxOxygen", &Player::getMaxOxygen);
  b.method("getOxygenPercent", &Player::getOxygenPercent);
  b.method("addOxygen", &Player::addOxygen);
  b.method("loseOxygen", &Player::loseOxygen);
  b.method("setOxygen", &Player::setOxygen);
  b.method("restoreOxygen", &Player::restoreOxygen);
  b.method("updateMaxOxygen", &Player::updateMaxOxygen);
  b.method("getPower", &Player::getPower);
  b.method("getMaxPower", &Player::getMaxPower);
  b.method("getPowerPercent", &Player::getPowerPercent);
  b.method("losePower", &Player::losePower);
  b.method("restorePower", &Player::restorePower, rt::opt(true));
  b.method("restorePowerFrom", &Player::restorePowerFrom);
  // ==== end reflect vitals ====
  // ==== reflect damage ====
  b.method("loseHealth", &Player::loseHealth, rt::opt(0), rt::opt(rt::Dynamic()), rt::opt(rt::Ref<world::Element>()),
           rt::opt(0.0), rt::opt(true));
  // ==== end reflect damage ====
  // ==== reflect eating ====
  b.method("eat", &Player::eat, rt::opt(1));
  b.method("__eat", &Player::__eat);
  b.method("getMaxEat", &Player::getMaxEat);
  b.method("onEat", &Player::onEat);
  b.method("healthRestoringItem", &Player::healthRestoringItem);
  b.method("staminaRestoringItem", &Player::staminaRestoringItem);
  b.method("oxygenRestoringItem", &Player::oxygenRestoringItem);
  b.method("healPriority", &Player::healPriority);
  b.method("autoHeal", &Player::autoHeal);
  b.method("autoStamina", &Player::autoStamina);
  b.method("autoOxygen", &Player::autoOxygen);
  b.method("fullRestore", &Player::fullRestore);
  // ==== end reflect eating ====
  // ==== reflect tick ====
  b.method("handleSecond", &Player::handleSecond);
  b.staticMethod("_increaseValue", &Player::_increaseValue);
  b.method("increaseValue", &Player::increaseValue);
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
