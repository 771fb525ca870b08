#include "mining/Player.hpp"

#include <algorithm>
#include <cmath>

#include <array>
#include <climits>
#include <initializer_list>
#include <vector>

#include "mining/Skill.hpp"
#include "mining/Stat.hpp"
#include "mining/item/Item.hpp"
#include "mining/npc/Quest.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/String.hpp"
#include "mining/Main.hpp"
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
namespace {
constexpr double kExpBase = 40;
constexpr double kExpGrowth = 1.5;
constexpr double kLevelAllowance = 0.99999;

// The value of a stat the player may lack, without creating it.
int32_t progStat(const rt::Ref<Stats>& stats, const char* name) {
  if (!stats || !stats->stats) return 0;
  const rt::Ref<Stat>* s = stats->stats->find(rt::String(name));
  return s && *s ? (*s)->get() : 0;
}

// floor(40 * 1.5^power) - 40, kept in 64 bits.
int64_t progThreshold(int32_t power) {
  const double t = std::floor(kExpBase * std::pow(kExpGrowth, power)) - kExpBase;
  if (!(t < 4e18)) return INT64_MAX / 2;
  return static_cast<int64_t>(t);
}

int32_t progInt(const rt::String& v) { return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0); }

// Clamps a 64-bit product or sum into the Int range.
int32_t progClamp(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

const rt::Atom kUpdateHotkeys("updateHotkeys");

// The player type's XML (null without a type).
rt::Ref<orvexfl::IXml> progXml(const rt::Ref<PlayerInfo>& type) { return type ? type->xml : nullptr; }

// Calls a member of the player by name: the movement, looks and equipment
// members it reaches this way belong to later parts of the player.
rt::Dynamic progCall(Player* self, const char* name, std::initializer_list<rt::Dynamic> args, bool* found = nullptr) {
  std::vector<rt::Dynamic> list(args);
  return rt::Reflect::callField(rt::Dynamic(rt::Ref<Player>(self)), rt::Atom(name), rt::Args(list), found);
}
}  // namespace

int32_t Player::levelFromExperience(int32_t exp) {
  double x = (static_cast<double>(exp) + kLevelAllowance) + kExpBase;
  x /= kExpBase;
  double y = std::log(x) / std::log(kExpGrowth);
  if (!(y >= 0)) y = 0;
  const rt::Ref<PlayerInfo>& type = info;
  const int32_t maxLevel = type ? type->maxLevel : 0;
  if (y > maxLevel) y = maxLevel;
  return rt::floatToInt(std::floor(y));
}

int32_t Player::experienceToNextLevel(int32_t level) {
  return progClamp(progThreshold(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(level) + 1, INT32_MAX))));
}

int32_t Player::getLevel() { return levelFromExperience(experience); }

double Player::getExpPercent() {
  const int32_t level = getLevel();
  const int64_t base = progThreshold(level);
  const int64_t next = progThreshold(level + 1);
  if (next <= base) return 0;
  return static_cast<double>(experience - base) / static_cast<double>(next - base);
}

void Player::addExp(int32_t amount) {
  const rt::Ref<PlayerInfo>& type = info;
  const int32_t maxLevel = type ? type->maxLevel : 0;
  // The sum in 64 bits: a huge gain clamps at the cap instead of wrapping
  // into a loss.
  int64_t t = static_cast<int64_t>(experience) + amount;
  const int64_t cap = std::min<int64_t>(progThreshold(maxLevel + 1) - 1, INT32_MAX);
  if (t > cap) t = cap;
  if (t < 0) t = 0;
  if (t == experience) return;
  const int64_t next = experienceToNextLevel(levelFromExperience(experience));
  const bool up = t >= next;
  if (up) levelUp(levelFromExperience(static_cast<int32_t>(t)));
  experience = static_cast<int32_t>(t);
  if (up) onLevelUp();
  dispatchEvent(rt::make<rt::Event>(ADD_EXP));
}

void Player::addAttackExp(const rt::Dynamic&, int32_t amount, int32_t factor) {
  const int64_t e = static_cast<int64_t>(amount) * (static_cast<int64_t>(factor) + 1);
  if (e < 0)
    addExp(1);
  else if (e > 0)
    addExp(progClamp(e));
}

void Player::levelUp(int32_t newLevel) {
  if (!isPlayer(true)) return;
  const int32_t oldLevel = levelFromExperience(experience);
  const int32_t gained = getPointsForLevel(newLevel) - getPointsForLevel(oldLevel);
  // The HUD's popup, made by name: the HUD classes come with the HUD.
  static const rt::String kPopup("com.tamsinvoll.mining.ui.LevelUpPopup");
  if (const rt::ClassInfo* popup = rt::ClassInfo::byName(kPopup)) {
    std::array<rt::Dynamic, 4> args{rt::Dynamic(rt::Ref<Player>(this)), rt::Dynamic(oldLevel), rt::Dynamic(newLevel),
                                    rt::Dynamic(gained)};
    popup->create(rt::Args(args));
  }
  if (auto a = orvexfl::achievement::Achievements::instance)
    a->submitScore(rt::String("level"), static_cast<int32_t>(static_cast<int64_t>(newLevel) + 1));
}

void Player::onLevelUp() {
  const int32_t h = getMaxHealth() - health;
  if (h > 0) addHealth(h);
  const rt::Ref<PlayerInfo>& type = info;
  const int64_t s = static_cast<int64_t>(type ? type->stamina : 0) + progStat(stats, "stamina") - stamina;
  if (s > 0) addStamina(progClamp(s));
}

int32_t Player::getPointsForLevel(int32_t level) {
  if (level <= 0) return 0;
  const int32_t v = ((4 * level + 16) >> 1) * level;
  const rt::Ref<DifficultyMode> mode = difficulty ? difficulty : DifficultyMode::DEFAULT;
  const double m = mode ? DifficultyMode::modify(v, mode->pointsA, mode->pointsB) : v;
  return rt::floatToInt(std::floor(std::max(0.0, m) + 0.5));
}

int32_t Player::getMaxSkillPoints() { return getPointsForLevel(getLevel()); }

int32_t Player::getUsedSkillPoints() {
  const rt::Ref<PlayerInfo>& type = info;
  if (!type || !type->skills_ordered) return 0;
  int32_t used = 0;
  for (const rt::String& id : type->skills_ordered->items()) {
    if (!Skill::exists(id)) continue;
    rt::Ref<Skill> skill = Skill::_get(id);
    if (!skill) continue;
    used += skill->getCost(skills ? skills->get(id) : 0);
  }
  return used;
}

void Player::adjustSkills() {
  Main::runEvent(rt::String("adjustSkills"), rt::Ref<Player>(this), progXml(info), rt::Dynamic(rt::Ref<Player>(this)),
                 nullptr, nullptr, nullptr);
}

void Player::setAbility(const rt::Dynamic& ability) {
  rt::Ref<world::Ability> a = ability.as<world::Ability>();
  if (!a) return;
  if (!abilities) abilities = rt::make<rt::IntMap<rt::Ref<world::Ability>>>();
  abilities->set(a->hotkey, a);
  if (gui) rt::Reflect::callField(rt::Dynamic(gui), kUpdateHotkeys, rt::Args());
}

void Player::removeAbility(const rt::Dynamic& ability) {
  // Before the first setAbility there is nothing to unbind and no hotkey bar
  // of abilities to rebuild.
  if (!abilities) return;
  rt::Ref<world::Ability> a = ability.as<world::Ability>();
  if (a) {
    const rt::Ref<world::Ability>* held = abilities->find(a->hotkey);
    if (held && *held == a) abilities->remove(a->hotkey);
  }
  if (gui) rt::Reflect::callField(rt::Dynamic(gui), kUpdateHotkeys, rt::Args());
}

rt::Ref<world::Ability> Player::getAbility(int32_t hotkey) {
  if (!abilities) return nullptr;
  const rt::Ref<world::Ability>* a = abilities->find(hotkey);
  return a ? *a : nullptr;
}

bool Player::applyMod(const rt::Dynamic& definition, int32_t count) {
  if (count < 1) return false;
  static const rt::Atom kXml("xml");
  rt::Dynamic xml = definition.isNull() ? rt::Dynamic() : rt::Reflect::getProperty(definition, kXml);
  if (xml.isNull()) return false;
  static const rt::Atom kElementsNamed("elementsNamed");
  std::array<rt::Dynamic, 1> args{rt::Dynamic(rt::String("stat"))};
  rt::Dynamic it = rt::Reflect::callField(xml, kElementsNamed, rt::Args(args));
  bool changed = false;
  while (!it.isNull() && rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<rt::Xml> e = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
    if (!e) continue;
    const int32_t value = progInt(e->get("value"));
    rt::Ref<Stat> stat = stats->get(e->get("id"));
    if (!stat) continue;
    if (e->exists("time")) {
      // A running buff is never shortened nor replaced by a shorter one.
      if (value != 0 && stat->tempBuff(value, progInt(e->get("time")))) changed = true;
    } else if (e->exists("max")) {
      const int32_t m = progInt(e->get("max"));
      if (stat->perma_buff >= m) continue;
      const int32_t n = progClamp(std::min<int64_t>(static_cast<int64_t>(value) * count,
                                                    static_cast<int64_t>(m) - stat->perma_buff));
      if (n != 0) stat->permaBuff(n);
      changed = true;
    } else {
      const int32_t n = progClamp(static_cast<int64_t>(value) * count);
      if (n != 0) stat->permaBuff(n);
      changed = true;
    }
  }
  return changed;
}

rt::Ref<DifficultyMode> Player::getDifficulty() { return difficulty; }

void Player::setDifficulty(const rt::Ref<DifficultyMode>& mode) {
  if (mode == difficulty) return;
  difficulty = mode;
  update_weight();
}

// ==== end progression ====

// ==== storage ====
namespace {
const rt::Atom kCanComplete("canComplete");

// Writes a changed toggle to its static and to the "settings" store.
template <class T>
bool storeToggle(T& field, T value, const char* key) {
  if (field == value) return false;
  field = value;
  if (const rt::Ref<platform::SharedObject>& settings = orvexfl::adv::AdvApp::settings; settings && settings->data)
    settings->data->set(rt::Atom(key), rt::Dynamic(value));
  return true;
}

rt::Ref<Player> localPlayer() {
  rt::Ref<Main> app = Main::running();
  return app ? rt::as<Player>(app->player) : nullptr;
}
}  // namespace

rt::Ref<item::Storage> Player::getStorage(const rt::String& name) {
  if (name.isNull()) return nullptr;
  if (const rt::Ref<item::Storage>* s = storage->find(name)) return *s;
  auto made = rt::make<item::Storage>(name, inventory);
  made->update();
  storage->set(name, made);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(ADD_STORAGE, rt::Dynamic(made)));
  return made;
}

bool Player::hasStorage(const rt::String& name) { return !name.isNull() && storage->exists(name); }

int32_t Player::getStorageValue(const rt::String& name) {
  return hasStorage(name) ? getStorage(name)->getValue() : 0;
}

bool Player::addStorage(const rt::String& name, int32_t amount) {
  return hasStorage(name) && getStorage(name)->addValue(amount);
}

bool Player::loseStorage(const rt::String& name, int32_t amount) {
  return hasStorage(name) && getStorage(name)->loseValue(amount);
}

int32_t Player::getCoins() { return getStorage(rt::String("coins"))->getValue(); }

int32_t Player::getMaxCoins() { return getStorage(rt::String("coins"))->getMaxValue(); }

bool Player::addCoins(int32_t amount) {
  rt::Ref<item::Storage> coins = getStorage(rt::String("coins"));
  const bool changed = coins->addValue(amount);
  // Scores are the local player's.
  if (changed && isPlayer(true))
    if (auto a = orvexfl::achievement::Achievements::instance) a->submitScore(rt::String("coins"), coins->getValue());
  return changed;
}

void Player::showCoins() {
  static const rt::Atom kGui("gui"), kCoins("coins");
  rt::Dynamic hud = gui ? rt::Dynamic(gui) : rt::Dynamic();
  if (hud.isNull() && vehicle) hud = rt::Reflect::getProperty(rt::Dynamic(vehicle), kGui);
  if (hud.isNull()) return;
  rt::Ref<platform::display::DisplayObject> counter =
      rt::Reflect::getProperty(hud, kCoins).as<platform::display::DisplayObject>();
  rt::Ref<orvexfl::ContainerSprite> layers = Main::getContainer();
  if (counter && layers) layers->addDisplay(counter, 3);
}

void Player::addQuest(const rt::Ref<npc::Quest>& quest) { state->addQuest(quest); }
void Player::removeQuest(const rt::String& id) { state->removeQuest(id); }
void Player::removeQuestsByGiver(const rt::String& giver) { state->removeQuestsByGiver(giver); }

bool Player::completeQuest(const rt::Ref<npc::Quest>& quest, bool consume, const rt::Ref<item::BaseInventory>& inv,
                           int32_t mode) {
  return state->completeQuest(rt::Ref<Player>(this), quest, consume, inv, mode);
}

bool Player::canCompleteQuest(const rt::String& id, const rt::Ref<item::BaseInventory>& inv) {
  return state->canCompleteQuest(rt::Ref<Player>(this), id, inv);
}

bool Player::questRequirementsMet(const rt::String& id, const rt::Ref<item::BaseInventory>& inv) {
  rt::Ref<npc::Quest> quest = npc::Quest::get(id);
  if (!quest) return false;
  if (getStorage(rt::String("coins"))->getValue() < quest->coins) return false;
  rt::Ref<Player> self(this);
  for (const auto& r : quest->requires_->items())
    if (r && !r->isMet(self, inv)) return false;
  return true;
}

bool Player::hasQuest(const rt::String& id) { return state->hasQuest(id); }
bool Player::questComplete(const rt::String& id) { return state->questComplete(id); }
rt::Ref<rt::Object> Player::getQuests() { return state->getQuests(); }
rt::Ref<rt::Object> Player::getCompleteQuests() { return state->getCompleteQuests(); }
int32_t Player::getQuestCount(bool includeComplete) { return state->getQuestCount(includeComplete); }

void Player::checkQuestComplete(const rt::Dynamic&) {
  if (!area.lock() || !isPlayer(true)) return;
  rt::Ref<Player> self(this);
  std::vector<rt::Ref<npc::Quest>> ready;
  for (const auto& q : state->quests->items()) {
    if (!q || q->id.isNull() || !q->hasCanCompleteEvent()) continue;
    if (firingQuestComplete->exists(q->id)) continue;
    if (!state->canCompleteQuest(self, q->id, nullptr)) continue;
    firingQuestComplete->set(q->id, true);
    ready.push_back(q);
  }
  for (const auto& q : ready) {
    const rt::String id = q->id;
    q->runCanCompleteEvent(self, rt::fn([self, id]() { self->firingQuestComplete->remove(id); }));
  }
}

bool Player::getFlag(const rt::String& name) { return state->getFlag(name); }
void Player::setFlag(const rt::String& name, bool value) { state->setFlag(name, value); }
int32_t Player::getVar(const rt::String& name) { return state->getVar(name); }
void Player::setVar(const rt::String& name, int32_t value) { state->setVar(name, value); }
void Player::addVar(const rt::String& name, int32_t amount) { state->addVar(name, amount); }
bool Player::hasVar(const rt::String& name) { return state->hasVar(name); }
int32_t Player::getTmpVar(const rt::String& name) { return state->getTmpVar(name); }
void Player::setTmpVar(const rt::String& name, int32_t value) { state->setTmpVar(name, value); }
void Player::addTmpVar(const rt::String& name, int32_t amount) { state->addTmpVar(name, amount); }
bool Player::hasTmpVar(const rt::String& name) { return state->hasTmpVar(name); }
rt::String Player::getString(const rt::String& name) { return state->getString(name); }
void Player::setString(const rt::String& name, const rt::String& value) { state->setString(name, value); }
bool Player::hasString(const rt::String& name) { return state->hasString(name); }
rt::Ref<orvex::common::Pair> Player::getContact(const rt::String& name) { return state->getContact(name); }
bool Player::hasContact(const rt::String& name) { return state->hasContact(name); }

bool Player::setContact(const rt::String& name, const rt::String& value, bool quiet) {
  if (name.isNull()) return false;
  state->setContact(name, value, quiet);
  return true;
}

void Player::removeContact(const rt::String& name) { state->removeContact(name); }

int32_t Player::getDigCount(const rt::String& tile) { return state->getDigCount(tile); }
void Player::setDigCount(const rt::String& tile, int32_t n) { state->setDigCount(tile, n); }
void Player::addDigCount(const rt::String& tile, int32_t n) { state->addDigCount(tile, n); }
int32_t Player::getKillCount(const rt::String& enemy) { return state->getKillCount(enemy); }
void Player::setKillCount(const rt::String& enemy, int32_t n) { state->setKillCount(enemy, n); }

void Player::addKillCount(const rt::String& enemy, int32_t count) {
  rt::Ref<State> st = state;
  auto kill = rt::make<rt::Anon>();
  kill->set(rt::Atom("id"), rt::Dynamic(enemy));
  kill->set(rt::Atom("count"), rt::Dynamic(count));
  // Main.runEvent calls the completion at once for another player or a type
  // without "onKill".
  Main::runEvent(rt::String("onKill"), rt::Ref<Player>(this), progXml(info), rt::Dynamic(kill),
                 rt::fn([st, enemy, count]() { st->addKillCount(enemy, count); }), nullptr, nullptr);
}

void Player::setAutoCollect(int32_t value) { storeToggle(AUTO_COLLECT, value, "auto_collect"); }
void Player::setBlueprintPlace(bool value) { storeToggle(BLUEPRINT_PLACE, value, "blueprint_place"); }
void Player::setHotkeySwitch(bool value) { storeToggle(HOTKEY_SWITCH, value, "hotkey_switch"); }
void Player::setItemDiscover(bool value) { storeToggle(ITEM_DISCOVER, value, "item_discover"); }
void Player::setMoveAll(bool value) { storeToggle(MOVE_ALL, value, "move_all"); }
void Player::setTalkQuest(bool value) { storeToggle(TALK_QUEST, value, "talk_quest"); }
void Player::setWarnToss(bool value) { storeToggle(WARN_TOSS, value, "warn_toss"); }

void Player::setStorehousePriority(bool value) {
  if (!storeToggle(STOREHOUSE_PRIORITY, value, "storehouse_priority")) return;
  if (rt::Ref<Player> p = localPlayer()) {
    p->currentStorehouse = nullptr;
    progCall(p.get(), "updateStorehouse", {});
  }
}

bool Player::isAutoCollect(int32_t extraWeight) {
  rt::Ref<Player> p = localPlayer();
  if (!p || p->vehicle || AUTO_COLLECT < 0) return AUTO_COLLECT >= 0;
  if (AUTO_COLLECT > 0) return true;
  progCall(p.get(), "weightCheck", {rt::Dynamic(extraWeight)});
  const double room = p->inventory->getWeight() + extraWeight - p->capacity->get().toFloat();
  return room <= 0;
}

// ==== end storage ====

// ==== death ====
namespace {
constexpr int32_t kFadeFrames = 60;
constexpr int32_t kTileSize = 16;
constexpr int32_t kRespawnHealth = 1;
constexpr int32_t kInvulnerableSeconds = 20;

// An attribute of the respawn entry (an XML element or a view of one).
rt::String entryAttr(const rt::Dynamic& entry, const char* name) {
  return rt::Reflect::callField(entry, rt::Atom("get"), {rt::Dynamic(rt::String(name))}).toStringOrNull();
}

// The respawn entry (the player's getEntry); while the player has none
// bound, the type's first "respawn" element.
rt::Dynamic respawnEntry(Player* self) {
  bool found = false;
  rt::Dynamic e = progCall(self, "getEntry", {}, &found);
  if (found || !self->info || !self->info->xml) return e;
  rt::Dynamic it = self->info->xml->elementsNamed(rt::String("respawn"));
  if (!rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) return rt::Dynamic();
  return rt::Reflect::callField(it, rt::Atom("next"), {});
}

// Whether the camera centres on the player (its cameraCentered): true
// unless the equipped pickaxe names a flag the state does not hold.
bool cameraOnPlayer(Player* self) {
  bool found = false;
  const rt::Dynamic r = progCall(self, "cameraCentered", {}, &found);
  if (found) return r.toBool();
  rt::Ref<item::Item> pick = self->equipment ? self->equipment->getItem(rt::String("pickaxe")) : nullptr;
  rt::Ref<item::ItemInfo> def = pick ? pick->info : nullptr;
  const rt::String flag = def && def->xml ? def->xml->get(rt::String("flag")) : rt::String();
  return flag.isNull() || (self->state && self->state->getFlag(flag));
}

double deathCoord(const rt::String& v) {
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isnan(d) ? 0 : d;
}
}  // namespace

void Player::onDeath(const rt::Dynamic& attacker, const rt::Ref<world::Element>& cause) {
  if (!isPlayer(true)) return;
  // What follows is the local user's: the watchers send it to the others.
  orvexfl::transition::ActionKeyScope acting(true);
  world::Object::onDeath(attacker, cause);
  rt::Ref<Player> self(this);
  rt::Dynamic why{cause};
  Main::runEvent(rt::String("onDeath"), self, progXml(info), rt::Dynamic(self),
                 rt::fn([self, attacker, why]() { self->_onDeath(attacker, why); }), nullptr, nullptr);
}

void Player::_onDeath(const rt::Dynamic&, const rt::Dynamic&) {
  // A death script that ends after onDeath returned finds the flag as the
  // game left it; the death is still the local user's to send.
  orvexfl::transition::ActionKeyScope acting(orvexfl::TouchAdapter::__is_action_key || isPlayer(true));
  rt::Ref<Player> self(this);
  if (vehicle) {
    bool found = false;
    rt::Reflect::callField(rt::Dynamic(vehicle), rt::Atom("dismount"), rt::Args(), &found);
    if (!found || vehicle) set_vehicle(nullptr);
  }
  if (familiar) {
    // The familiar stops following the equipment's "familiar" slot.
    static const rt::Atom kChangeFamiliar("change_familiar"), kHide("hide");
    const rt::Dynamic handler{familiar};
    if (equipment)
      if (rt::Ref<item::EquipmentSlots::Cell> slot = equipment->get(rt::String("familiar")))
        if (rt::Ref<rt::Function> listener = rt::Reflect::getProperty(handler, kChangeFamiliar).as<rt::Function>())
          slot->removeEventListener(rt::Atom(orvex::common::mutables::Mutable::UPDATED), listener);
    rt::Reflect::callField(handler, kHide, rt::Args());
    orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(familiar));
  }
  if (showHair != 0) {
    bool found = false;
    const rt::Dynamic hair = progCall(this, "getShowHair", {rt::Dynamic(false)}, &found);
    if (found) showHair = hair.toInt();
    progCall(this, "updateColors", {rt::Dynamic(false)});
  }
  const rt::Ref<PlayerInfo>& type = info;
  stamina = (type ? type->stamina : 0) + progStat(stats, "stamina");
  const rt::Dynamic entryXml = respawnEntry(this);
  if (!entryXml.isNull()) {
    location = entryAttr(entryXml, "area");
    __location_id = -1;
    prevLocation = rt::String();
    xPos = rt::floatToInt(std::floor(kTileSize * deathCoord(entryAttr(entryXml, "x")) + 0.5));
    yTile = rt::floatToInt(std::floor(kTileSize * deathCoord(entryAttr(entryXml, "y")) + 0.5));
  }
  const bool local = isPlayer(true);
  rt::Ref<world::Area> in = rt::as<world::Area>(area.lock());
  if (!in) {
    // Out of every area the sprite cannot play the death, but the local
    // player must still reach the game-over screen.
    if (local) gameOver();
    return;
  }
  rt::Ref<lerps::LerpSpriteBase> sprite = renderer;
  renderer = nullptr;
  if (in->objects) in->objects->destroyObject(self, nullptr, nullptr);
  area = nullptr;
  if (!local) return;
  if (!sprite) {
    gameOver();
    return;
  }
  Main::closeWindows(nullptr);
  rt::Reflect::callField(rt::Dynamic(sprite), rt::Atom("kill"), rt::Args());
  modal = rt::make<orvexfl::transition::Modal>(sprite, nullptr);
}

void Player::gameOver() {
  if (modal) {
    rt::Ref<orvexfl::transition::Modal> m = modal;
    modal = nullptr;
    m->kill(nullptr);
  }
  rt::Ref<Player> self(this);
  auto fade = rt::fn([self]() {
    const double offsetY = cameraOnPlayer(self.get()) ? 0 : 72 - 1.5 * kTileSize;
    rt::make<orvexfl::transition::EllipseFade>(rt::fn([]() { Main::gameOver(); }), kFadeFrames, 0.0, offsetY);
  });
  if (orvexfl::WindowCount::window_ct != 0)
    rt::make<orvexfl::InvokeLater>(fade, 0);
  else
    fade->call(rt::Args());
}

void Player::onRespawn() {
  setHealth(kRespawnHealth);
  // tempBuff leaves a buff with as much time or more running.
  stats->get(rt::String("invulnerable"))->tempBuff(1, kInvulnerableSeconds);
}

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
  b.method("levelFromExperience", &Player::levelFromExperience);
  b.staticMethod("experienceToNextLevel", &Player::experienceToNextLevel);
  b.method("getLevel", &Player::getLevel);
  b.method("getExpPercent", &Player::getExpPercent);
  b.method("addExp", &Player::addExp);
  b.method("addAttackExp", &Player::addAttackExp);
  b.method("levelUp", &Player::levelUp);
  b.method("onLevelUp", &Player::onLevelUp);
  b.method("getPointsForLevel", &Player::getPointsForLevel);
  b.method("getMaxSkillPoints", &Player::getMaxSkillPoints);
  b.method("getUsedSkillPoints", &Player::getUsedSkillPoints);
  b.method("adjustSkills", &Player::adjustSkills);
  b.method("setAbility", &Player::setAbility);
  b.method("removeAbility", &Player::removeAbility);
  b.method("getAbility", &Player::getAbility);
  b.method("applyMod", &Player::applyMod, rt::opt(1));
  b.method("getDifficulty", &Player::getDifficulty);
  b.method("setDifficulty", &Player::setDifficulty);
  // ==== end reflect progression ====
  // ==== reflect storage ====
  b.method("getStorage", &Player::getStorage);
  b.method("hasStorage", &Player::hasStorage);
  b.method("getStorageValue", &Player::getStorageValue);
  b.method("addStorage", &Player::addStorage);
  b.method("loseStorage", &Player::loseStorage);
  b.method("getCoins", &Player::getCoins);
  b.method("getMaxCoins", &Player::getMaxCoins);
  b.method("addCoins", &Player::addCoins);
  b.method("showCoins", &Player::showCoins);
  b.method("addQuest", &Player::addQuest);
  b.method("removeQuest", &Player::removeQuest);
  b.method("removeQuestsByGiver", &Player::removeQuestsByGiver);
  b.method("completeQuest", &Player::completeQuest, rt::opt(true), rt::opt(rt::Dynamic()), rt::opt(0));
  b.method("canCompleteQuest", &Player::canCompleteQuest, rt::opt(rt::Dynamic()));
  b.method("questRequirementsMet", &Player::questRequirementsMet, rt::opt(rt::Dynamic()));
  b.method("hasQuest", &Player::hasQuest);
  b.method("questComplete", &Player::questComplete);
  b.method("getQuests", &Player::getQuests);
  b.method("getCompleteQuests", &Player::getCompleteQuests);
  b.method("getQuestCount", &Player::getQuestCount);
  b.method("checkQuestComplete", &Player::checkQuestComplete, rt::opt(rt::Dynamic()));
  b.method("getFlag", &Player::getFlag);
  b.method("setFlag", &Player::setFlag);
  b.method("getVar", &Player::getVar);
  b.method("setVar", &Player::setVar);
  b.method("addVar", &Player::addVar);
  b.method("hasVar", &Player::hasVar);
  b.method("getTmpVar", &Player::getTmpVar);
  b.method("setTmpVar", &Player::setTmpVar);
  b.method("addTmpVar", &Player::addTmpVar);
  b.method("hasTmpVar", &Player::hasTmpVar);
  b.method("getString", &Player::getString);
  b.method("setString", &Player::setString);
  b.method("hasString", &Player::hasString);
  b.method("getContact", &Player::getContact);
  b.method("hasContact", &Player::hasContact);
  b.method("setContact", &Player::setContact, rt::opt(false));
  b.method("removeContact", &Player::removeContact);
  b.method("getDigCount", &Player::getDigCount);
  b.method("setDigCount", &Player::setDigCount);
  b.method("addDigCount", &Player::addDigCount);
  b.method("getKillCount", &Player::getKillCount);
  b.method("setKillCount", &Player::setKillCount);
  b.method("addKillCount", &Player::addKillCount);
  b.staticMethod("setAutoCollect", &Player::setAutoCollect);
  b.staticMethod("setBlueprintPlace", &Player::setBlueprintPlace);
  b.staticMethod("setHotkeySwitch", &Player::setHotkeySwitch);
  b.staticMethod("setItemDiscover", &Player::setItemDiscover);
  b.staticMethod("setMoveAll", &Player::setMoveAll);
  b.staticMethod("setStorehousePriority", &Player::setStorehousePriority);
  b.staticMethod("setTalkQuest", &Player::setTalkQuest);
  b.staticMethod("setWarnToss", &Player::setWarnToss);
  b.staticMethod("isAutoCollect", &Player::isAutoCollect, rt::opt(0));
  // ==== end reflect storage ====
  // ==== reflect death ====
  b.method("onDeath", &Player::onDeath);
  b.method("_onDeath", &Player::_onDeath);
  b.method("gameOver", &Player::gameOver);
  b.method("onRespawn", &Player::onRespawn);
  // ==== end reflect death ====
  // ==== reflect record ====
  b.method("write", &Player::write);
  b.method("read", &Player::read, rt::opt(false));
  b.method("load", &Player::load);
  // ==== end reflect record ====
}

}  // namespace mining
