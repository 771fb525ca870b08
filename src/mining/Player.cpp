#include "mining/Player.hpp"

#include "runtime/Math.hpp"
#include "mining/DigEvent.hpp"
#include "mining/ToolEvent.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/types/Tree.hpp"
#include "orvex/common/SingleIterator.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mining/LoseHealthEvent.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/BarDef.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/ui/ItemFound.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/ui/MultiItemPopup.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/renderer/RemotePlayerRenderer.hpp"
#include "mining/renderer/VehicleRenderer.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/display/Transform.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"
#include "tiles/render/TileOffsetRenderer.hpp"
#include "mining/ui/LevelUpPopup.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/SelectItemIterator.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Std.hpp"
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
#include "mining/item/Action.hpp"
#include "mining/item/EquipmentSlot.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/Use.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "tiles/Tile.hpp"
#include "runtime/ClassInfo.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvex/common/Random.hpp"
#include "mining/world/Generate.hpp"
#include "mining/item/Use.hpp"
#include "mining/item/Action.hpp"
#include "mining/world/Vehicle.hpp"
#include "orvexfl/TileOffset.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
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
#include "lerp/PositionKeyframe.hpp"
#include "mining/PlayerFishingSpot.hpp"
#include "mining/ui/GiveInventory.hpp"
#include "mining/PlayerWaterExit.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/renderer/VehicleRenderer.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/SolarSystem.hpp"
#include "mining/world/RunAction.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "orvexfl/transition/ModalAnimation.hpp"
#include "tiles/Tile.hpp"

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
rt::Ref<rt::Object> Player::FISHING_SPOT = rt::make<_Player::FishingSpot>();
rt::Ref<rt::Object> Player::WATER_EXIT = rt::make<_Player::WaterExit>();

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
  // The base object starts at its own maximum, which for a player is the
  // type's health plus the "health" stat.
  health = getMaxHealth();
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
        return rt::Dynamic(p->_addMultipleItems(rt::Dynamic(list)));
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
  // The slots come from the type's "slot" elements; those marked vanity are
  // also listed, in slot order, as the ids of the vanity slots, which only
  // dress the player: they run no equip scripts and never refuse an unequip.
  auto vanityIds = rt::make<rt::Array<rt::String>>();
  rt::Ref<orvexfl::IXml> xml = getXml();
  equipment = item::EquipmentSlots::fromXML(xml ? rt::Dynamic(xml) : rt::Dynamic(), vanityIds);
  equipment->addEventListener(rt::self(this, &Player::changeEquipment));
  equipment->addStateEventListener(rt::self(this, &Player::changeEqState));
  vanity = rt::make<item::EquipmentSlots>(vanityIds, nullptr);
  vanity->fireEquipHandlers = false;
  vanity->checkUnequip = false;
  vanity->addEventListener(rt::self(this, &Player::change_equipment_vanity));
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

void Player::init() {
  // What the scripts below change is sent to the other players only for the
  // local player: the replication watchers send while the flag is raised.
  orvexfl::transition::ActionKeyScope local(isPlayer(true));
  rt::Ref<Player> self(this);
  rt::Ref<orvexfl::IXml> xml = getXml();
  Main::runEvent(rt::String("init"), self, xml, rt::Dynamic(self), nullptr, nullptr, nullptr);
  auto storageNames = rt::make<rt::StringMap<bool>>();
  checkQuestComplete();
  const bool popups = isPlayer(true) && ITEM_DISCOVER && xml && xml->get(rt::String("foundItemPopup")) == rt::String("true");
  if (inventory)
    for (rt::Ref<item::_Inventory::ItemIterator> it = inventory->getItems(); it && it->hasNext();) {
      rt::Ref<item::ItemData> stack = it->next();
      rt::Ref<item::ItemInfo> def = stack ? stack->item : nullptr;
      if (!def) continue;
      if (def->xml)
        if (const rt::String name = def->xml->get(rt::String("storage")); !name.isNull()) storageNames->set(name, true);
      def->runEvent(rt::String("onGet"), self, rt::Dynamic(), nullptr, nullptr, nullptr);
      // A record still being read may have no seen map yet: nothing is marked.
      if (def->type == item::ItemCategory::none || !seen_items || seen_items->exists(def->id)) continue;
      if (popups) rt::make<ui::ItemFound>(def);
      seen_items->set(def->id, true);
    }
  for (const rt::String& name : storageNames->keys())
    if (rt::Ref<item::Storage> s = getStorage(name)) s->update();
  Main::runEvent(rt::String("addItem"), self, xml, rt::Dynamic(info), nullptr, nullptr, nullptr);
}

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

rt::Ref<orvexfl::ui::Popup> Player::showWarning(const rt::Dynamic& text) {
  // Warnings neither queue nor stack: one still on the stage drops the next.
  if (warning && warning->stageRaw()) return nullptr;
  if (!isPlayer(true)) return nullptr;
  rt::Ref<orvex::common::mutables::Mutable> t = text.as<orvex::common::mutables::Mutable>();
  if (!t) t = rt::make<orvex::common::mutables::Static>(text);
  auto popup = rt::make<orvexfl::ui::Popup>(128, 52, 0, t, kWarningColor, kWarningOutline, 20, 60, 20, nullptr, true,
                                            true);
  warning = popup;
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(WARNING, rt::Dynamic(popup)));
  return popup;
}

bool Player::doTeleport(const rt::String& locArg, double xArg, double yArg, bool setReturn,
                        const rt::Ref<rt::Object>& target, const rt::Dynamic& fireEventArg) {
  // Everything that can refuse the teleport is decided before anything
  // changes: a dead player, an unknown area, a second return point.
  if (health <= 0) return false;
  const int32_t x = rt::floatToInt(xArg), y = rt::floatToInt(yArg);
  const bool fireEvent = fireEventArg.isNull() || fireEventArg.toBool();
  rt::Ref<world::Area> to = rt::as<world::Area>(target);
  rt::String loc = locArg;
  rt::Ref<world::Area> current = rt::as<world::Area>(currentArea());
  const bool same = current && (to ? to == current : current->id == loc);
  if (!to) {
    if (!areaDefinition(loc)) {
      RT_TRACE(rt::Dynamic(rt::String("Cannot teleport! Area not defined!")));
      return false;
    }
    // The target area is made or found before the player leaves its place,
    // so a target that cannot be had leaves everything as it was.
    if (!same) {
      to = areas ? areas->get(loc) : nullptr;
      if (!to) {
        RT_TRACE(rt::Dynamic(rt::String("Cannot teleport! Area not defined!")));
        return false;
      }
    }
  }
  double scale = 1;
  if (rt::Ref<orvexfl::Application> app = orvexfl::Application::instance; app && app->container &&
                                                                         app->container->get_numChildren() > 0)
    if (rt::Ref<platform::display::DisplayObject> first = app->container->getChildAt(0); first && first->get_scaleX() != 0)
      scale = std::floor(1 / first->get_scaleX() + 0.5);
  if (setReturn) {
    if (!prevLocation.isNull()) {
      RT_TRACE(rt::Dynamic(rt::String("Nested teleports not yet allowed!")));
      return false;
    }
    prevLocation = location;
    prevX = xPos;
    prevY = yTile;
  }
  rt::Ref<Player> self(this);
  if (same) {
    if (rt::Ref<world::Vehicle> v = vehicle) {
      v->setPosition(x, y, true);
      if (auto vr = rt::as<renderer::VehicleRenderer>(v->renderer)) vr->updateScroll(true);
    } else {
      setPosition(x, y, true);
      onPositionChanged();
      if (auto r = rt::as<renderer::PlayerObjectRenderer>(renderer)) r->teleport();
    }
    return true;
  }
  rt::Ref<world::Vehicle> riding = vehicle;
  if (current) {
    if (equipment) equipment->destroy(rt::Dynamic(self), false);
    if (riding && riding->equipment) riding->equipment->destroy(rt::Dynamic(riding), false);
  }
  if (rt::Ref<world::Area> a = getArea()) {
    if (a->vehicle) a->vehicle->runEvent(self, rt::String("playerLeaveInterior"));
    rt::make<world::RunAction>(rt::String("onLeave"), rt::as<renderer::AreaRenderer>(a->renderer), self, 81, a)
        ->run(rt::Dynamic(), nullptr);
    if (a->objects) a->objects->destroyObject(self, nullptr, nullptr);
  }
  rt::Ref<lerps::LerpSpriteBase> oldSprite = renderer;
  renderer = nullptr;
  rt::Ref<lerps::LerpSpriteBase> oldVehicleSprite;
  if (riding) {
    oldVehicleSprite = riding->renderer;
    riding->renderer = nullptr;
  }
  if (loc.isNull() && to) loc = to->id;
  location = loc;
  setPosition(x, y, true);
  __location_id = to->__id;
  showArea(scale, to, oldVehicleSprite);
  if (rt::Ref<world::Area> now = getArea()) {
    rt::Ref<orvexfl::IXml> def = areaDefinition(now->id);
    const rt::String clear = def ? def->get(rt::String("clearReturn")) : rt::String();
    if (!clear.isNull() ? clear == rt::String("true") : (now->left && now->right)) prevLocation = rt::String();
  }
  if (oldSprite && renderer) {
    renderer->set_scaleX(oldSprite->get_scaleX());
    auto from = rt::as<renderer::PlayerRendererBase>(oldSprite);
    if (auto fresh = rt::as<renderer::PlayerRendererBase>(renderer); fresh && from) fresh->setAnimation(from->anim_id);
  }
  if (oldVehicleSprite && vehicle && vehicle->renderer) {
    rt::Ref<world::Vehicle> v = vehicle;
    v->renderer->set_scaleX(oldVehicleSprite->get_scaleX());
    auto vr = rt::as<renderer::VehicleRenderer>(v->renderer);
    if (vr) vr->playIdle();
    v->onFlip();
    v->moveToFront();
    if (vr) vr->updateScroll(true);
    if (equipment) equipment->init(rt::Dynamic(self));
    if (v->equipment) v->equipment->init(rt::Dynamic(v));
  }
  if (fireEvent) dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(TELEPORT, rt::Dynamic(to)));
  return true;
}

bool Player::checkConnections(double xArg, double yArg, double dx, double dy) {
  rt::Ref<world::Area> a = getArea();
  if (!a) return true;
  rt::Dynamic self{rt::Ref<Player>(this)};
  const double x = xArg, y = yArg;
  auto take = [&](const rt::Ref<world::Connection>& c) {
    c->enter(self.as<rt::Object>(), x, y);
    return false;
  };
  if (dx > 0 && a->right && x >= a->right->fromX * TILE) return take(a->right);
  if (dx < 0 && a->left && a->left->fromX * TILE >= x) return take(a->left);
  if (dy > 0 && a->down && y >= a->down->fromX * TILE) return take(a->down);
  if (dy < 0 && a->up && a->up->fromX * TILE >= y) return take(a->up);
  return true;
}

bool Player::canJump() {
  if (vehicle) return vehicle->canJump();
  if (!equipment || !equipment->slot_ids) return false;
  for (const rt::String& slot : equipment->slot_ids->items()) {
    rt::Ref<item::Item> worn = equipment->getItem(slot);
    if (worn && worn->info && worn->info->xml && worn->info->xml->get(rt::String("canJump")) == rt::String("true"))
      return true;
  }
  return false;
}

rt::Dynamic Player::getFlight() {
  if (rt::Ref<world::Area> a = getArea(); a && !a->id.isNull()) {
    // An id without a definition is reported by the registry and allows flight.
    rt::Ref<orvexfl::IXml> def = world::Generate::get(a->id);
    if (def && def->get(rt::String("canFly")) == rt::String("false")) return rt::Dynamic();
  }
  rt::Ref<item::Equipment> best;
  if (flight)
    for (const rt::Dynamic& d : flight->items()) {
      rt::Ref<item::Equipment> e = d.as<item::Equipment>();
      if (!e || !usableFlight(e)) continue;
      if (!best || best->flight->height < e->flight->height) best = e;
    }
  _flight = best;
  return best ? rt::Dynamic(best) : rt::Dynamic();
}

rt::String Player::getJumpCost() {
  rt::Ref<orvexfl::IXml> x;
  if (vehicle && vehicle->info) x = vehicle->info->xml;
  if (equipment && equipment->slot_ids)
    for (const rt::String& slot : equipment->slot_ids->items()) {
      rt::Ref<item::Item> worn = equipment->getItem(slot);
      if (worn && worn->info && worn->info->xml &&
          worn->info->xml->get(rt::String("canJump")) == rt::String("true")) {
        x = worn->info->xml;
        break;
      }
    }
  if (!x) return rt::String("false");
  const rt::String cost = x->get(rt::String("jumpCost"));
  if (cost.isNull()) return rt::String("default_jump_cost");
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  world::Area::bindPlayerVariables(vars, rt::Dynamic(rt::Ref<Player>(this)));
  return npc::NPCEventHandler::evalString(cost, vars);
}

rt::Ref<rt::Object> Player::currentArea() const {
  if (vehicle) return vehicle->area.lock();
  return area.lock();
}

int32_t Player::getLayer() { return world::ObjectLayer::PLAYER_LAYER; }

bool Player::isBlocking(const rt::Ref<world::ObjectInfo>& other) {
  if (paused && paused->get().toBool()) return false;
  const bool isHidden = hidden && !hidden->get().isNull();
  if (other) {
    rt::Ref<orvexfl::IXml> xml = other->xml;
    if (xml && xml->get(rt::String("spirit")) == rt::String("true")) return viewHidden && viewHidden->get().toBool();
    if (isHidden) return xml && xml->get(rt::String("seeHidden")) == rt::String("true");
    return true;
  }
  return !isHidden;
}

bool Player::isPlayer(bool local) {
  if (!local) return true;
  rt::Ref<Main> app = Main::running();
  return app && app->player.get() == this;
}

void Player::onOverlap(const rt::Ref<rt::Object>& over, const rt::Dynamic& b) {
  if (!isPlayer(true)) return;
  orvexfl::transition::ActionKeyScope local(true);
  rt::Ref<structure::Structure> nextStructure = rt::as<structure::Structure>(over);
  rt::Ref<world::Object> nextObject = b.as<world::Object>();
  const rt::Ref<rt::Object> me(this);
  if (nextStructure && nextObject) {
    // The structure's key tooltip wins only over an object without priority.
    if (!nextObject->hasPriority(me, true) && !nextStructure->getTooltip(me).isNull())
      nextObject = nullptr;
    else
      nextStructure = nullptr;
  }
  // Exits always run before enters.
  if (nextObject != object) {
    if (rt::Ref<world::Object> old = object) {
      object = nullptr;
      old->onExit(me);
    }
    if (nextObject) {
      if (rt::Ref<structure::Structure> old = structure) {
        structure = nullptr;
        old->onExit(me);
      }
      object = nextObject;
      nextObject->onEnter(me);
    }
  }
  if (nextStructure != structure) {
    if (rt::Ref<structure::Structure> old = structure) {
      structure = nullptr;
      old->onExit(me);
    }
    if (nextStructure) {
      if (rt::Ref<world::Object> old = object) {
        object = nullptr;
        old->onExit(me);
      }
      structure = nextStructure;
      nextStructure->onEnter(me);
    }
  } else if (structure) {
    structure->updateTooltip(me);
  }
}

void Player::update_weight(const rt::Dynamic&) {
  if (!capacity) return;
  int64_t total = getCarryWeight();
  // Equipment adds its capacity on the difficulty's curve, a modifier its
  // own "capacity" as it stands.
  rt::Ref<DifficultyMode> mode = difficulty ? difficulty : DifficultyMode::DEFAULT;
  if (equipment && equipment->slot_ids)
    for (const rt::String& slot : equipment->slot_ids->items()) {
      rt::Ref<item::Item> worn = equipment->getItem(slot);
      rt::Ref<item::Equipment> eq = worn ? rt::as<item::Equipment>(worn->info) : nullptr;
      if (!eq) continue;
      const double scaled =
          mode ? DifficultyMode::modify(eq->capacity, mode->capacityA, mode->capacityB) : eq->capacity;
      total += rt::floatToInt(std::floor(std::max(0.0, scaled) + 0.5));
      if (rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(worn->getCustomName()))
        if (const rt::String c = mod->get(rt::String("capacity")); !c.isNull())
          total += rt::parseInt(c.view()).value_or(0);
    }
  capacity->set(rt::Dynamic(static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX))));
}

rt::Ref<world::Vehicle> Player::set_vehicle(const rt::Ref<world::Vehicle>& v) {
  if (v == vehicle) return v;
  {
    // The vehicle, its rider and the published position change together, so
    // a reader holding the lock never sees a vehicle and a foot position.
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
  __flags = (!body->renderer || body->renderer->get_scaleX() > 0 ? 1 : 0) | (vehicle ? 2 : 0);
}

void Player::item_added(const rt::Ref<rt::Event>& e) {
  // The record is still being read while the slots are missing.
  if (!equipment || !storage) return;
  rt::Ref<item::ItemEvent> ev = rt::as<item::ItemEvent>(e);
  rt::Ref<item::ItemInfo> def = ev ? ev->item : nullptr;
  if (!def) return;
  checkQuestComplete();
  if (def->xml)
    if (const rt::String name = def->xml->get(rt::String("storage")); !name.isNull())
      if (rt::Ref<item::Storage> pool = getStorage(name)) pool->update();
  rt::Ref<Player> self(this);
  if (ev->delta != 0 || ev->count != 0) {
    if (ev->delta == ev->count) {
      // The first of its kind.
      def->runEvent(rt::String("onGet"), self, rt::Dynamic(), nullptr, nullptr, nullptr);
      checkSeenItem(def);
      // A shared item that another player gains gives the local player one
      // when it holds none.
      if (!isPlayer(true) && def->syncPlayers())
        if (rt::Ref<Player> me = rt::as<Player>(Main::getLocalPlayer()); me && me->inventory)
          if (me->inventory->getItemCount(def) <= 0) me->inventory->addItems(def, 1);
    } else if (ev->count == 0) {
      def->runEvent(rt::String("onLose"), self, rt::Dynamic(), nullptr, nullptr, nullptr);
    }
  }
  Main::runEvent(rt::String("addItem"), self, getXml(), rt::Dynamic(ev), nullptr, nullptr, nullptr);
}

rt::Dynamic Player::currentInventory() {
  if (vehicle && vehicle->fullInventory) return rt::Dynamic(vehicle->fullInventory);
  return rt::Dynamic(inventory);
}

int32_t Player::getShowHair(bool alive) {
  int32_t level = SHOW_HAIR;
  auto count = [&](const rt::Ref<item::Item>& worn) {
    rt::Ref<orvexfl::IXml> x = worn && worn->info ? worn->info->xml : nullptr;
    if (x) level = parseShowHair(x->get(rt::String("hair")), level);
  };
  if (equipment && equipment->slot_ids)
    for (const rt::String& slot : equipment->slot_ids->items()) {
      rt::Ref<item::Item> worn = equipment->getItem(slot);
      if (!worn || !worn->info) continue;
      const rt::String itemSlot = worn->info->xml ? worn->info->xml->get(rt::String("slot")) : rt::String();
      if (hasVanity(worn->info, itemSlot)) continue;
      const bool counts = alive || itemSlot.view() != "head" ||
                          (worn->info->xml && worn->info->xml->get(rt::String("includeDeath")).view() == "true");
      if (counts) count(worn);
    }
  if (vanity && vanity->slot_ids)
    for (const rt::String& slot : vanity->slot_ids->items()) count(vanity->getItem(slot));
  return level;
}

void Player::updateColors(bool all) { dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE_COLORS, all ? 1 : 0)); }

void Player::updateLight(const rt::Dynamic&) {
  if (rt::Ref<renderer::PlayerObjectRenderer> sprite = rt::as<renderer::PlayerObjectRenderer>(renderer))
    sprite->equipmentChanged();
}

rt::Ref<rt::Xml> Player::getEntry() {
  // Only the first "respawn" element is considered; its "if" is a script
  // condition with this player bound.
  rt::Ref<orvexfl::IXml> xml = getXml();
  rt::Ref<rt::Xml> first;
  if (xml) {
    rt::Dynamic it = xml->elementsNamed(rt::String("respawn"));
    if (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
      first = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
  }
  if (first) {
    const rt::String cond = first->get(rt::String("if"));
    if (cond.isNull()) return first;
    try {
      rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
      world::Area::bindPlayerVariables(vars, rt::Dynamic(rt::Ref<Player>(this)));
      if (orvexfl::events::EventHandler::_execute(cond, vars) == rt::Dynamic(true)) return first;
    } catch (...) {
      // A failing condition counts as false.
    }
  }
  // A player without an entry id has no entry point to fall back on.
  return entry.isNull() ? nullptr : orvexfl::adv::ModHandler::getEntryById(entry);
}

int32_t Player::parseShowHair(const rt::String& text, int32_t current) {
  if (text.isNull()) return current;
  if (text.view() == "false") return NO_HAIR;
  const std::optional<int32_t> v = rt::parseInt(text.view());
  return v ? std::max(*v, current) : current;
}

bool Player::filterLum(double lum, const rt::Ref<ColorInfo>& entry) {
  return std::abs(luminance(entry ? entry->color : 0) - lum) > 0.1;
}

double Player::luminance(int32_t c) {
  const double r = ((c >> 16) & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = (c & 0xFF) / 255.0;
  return (g * 0.587 + r * 0.299) + b * 0.114;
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

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// The value of a stat the player may lack; a missing stat counts as 0 and is
// not created.
int32_t vitalStat(const rt::Ref<Stats>& stats, const rt::String& name) {
  return stats ? stats->getInt(name) : 0;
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

// The inventory automatic eating searches: the ridden vehicle's while the
// player rides one, else the player's own.
rt::Ref<item::BaseInventory> eatingInventory(Player* p) {
  if (rt::Ref<item::BaseInventory> inv = p->currentInventory().as<item::BaseInventory>()) return inv;
  return p->inventory;
}

// Raises a Bool for the length of a scope, also when it is left by a throw.
struct FlagScope {
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
  bool& flag;
};

}  // namespace

int32_t Player::getMaxHealth() {
  static const rt::String health("health");
  return (info ? info->health : 0) + vitalStat(stats, health);
}

void Player::addHealth(int32_t amount) {
  if (!isPlayer(true)) return;
  world::Object::addHealth(amount);
}

void Player::setHealth(int32_t value, bool kill, const rt::Dynamic& attacker) {
  if (health == 0 && value > 0) {
    // The hair is recomputed for the living; the colours follow a change.
    const int32_t now = getShowHair(true);
    if (now != showHair) {
      showHair = now;
      updateColors(false);
    }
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

int32_t Player::getMaxStamina() {
  static const rt::String stamina("stamina");
  return (info ? info->stamina : 0) + vitalStat(stats, stamina);
}

double Player::getStaminaPercent() {
  const int32_t max = getMaxStamina();
  return max > 0 ? static_cast<double>(stamina) / max : 0.0;
}

void Player::addStamina(int32_t amount) {
  const int32_t next = clampInt(std::min<int64_t>(static_cast<int64_t>(stamina) + amount, getMaxStamina()));
  if (next == stamina) return;
  stamina = next;
  staminaWarning = true;
  if (hasEventListener(CHANGE_STAMINA)) dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
}

void Player::loseStamina(int32_t amount) {
  int64_t v = static_cast<int64_t>(stamina) - amount;
  if (v < 0) {
    const bool critical = -v >= health;
    v = autoStamina(clampInt(v), critical);
    v = std::min<int64_t>(v, getMaxStamina());
    if (v < 0) {
      stamina = 0;
      if (hasEventListener(CHANGE_STAMINA)) dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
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
    if (hasEventListener(CHANGE_STAMINA)) dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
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
  if (hasEventListener(CHANGE_STAMINA)) dispatchEvent(rt::make<rt::Event>(CHANGE_STAMINA, false, false));
}

int32_t Player::getOxygen() { return oxygen; }

int32_t Player::getMaxOxygen() {
  const int64_t eq = eq_oxygen ? eq_oxygen->get().toInt() : 0;
  static const rt::String oxygenStat("oxygen");
  return clampInt(static_cast<int64_t>(info ? info->oxygen : 0) + vitalStat(stats, oxygenStat) + eq);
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
  if (hasEventListener(CHANGE_OXYGEN)) dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
}

void Player::loseOxygen(int32_t amount) {
  int64_t v = static_cast<int64_t>(oxygen) - amount;
  const int32_t max = getMaxOxygen();
  if (v < max && state) state->setFlag(rt::String("show_oxygen"), true);
  if (v < 0) {
    v = std::min<int64_t>(autoOxygen(clampInt(v)), max);
    if (v < 0) {
      oxygen = 0;
      if (hasEventListener(CHANGE_OXYGEN)) dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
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
    if (hasEventListener(CHANGE_OXYGEN)) dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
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
  if (hasEventListener(CHANGE_OXYGEN)) dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN, false, false));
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
            const int64_t v = stats ? stats->getInt(statName) : 0;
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
    if (rt::Ref<item::Item> armor = equipment->getItem(rt::String("armor")))
      handleHit(armor, attacker);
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
  rt::Dynamic it = info->xml->elementPathsNamed(rt::String("stat"));
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    if (rt::Ref<orvexfl::IXml> c = rt::Reflect::callField(it, rt::Atom("next"), {}).as<orvexfl::IXml>())
      out.push_back(c);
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

  const bool changed = applyMod(rt::Dynamic(info), count);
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
      text += " [tile=stat." + st->get(rt::String("id")).std() + "] ";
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
  rt::Dynamic it = rt::Dynamic(inv->getItems(filter, sort));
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
       stacksOf(eatingInventory(this), [this](const rt::Ref<item::ItemInfo>& i) { return healthRestoringItem(i); },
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
  eatingInventory(this)->addItems(info, -1);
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
           eatingInventory(this),
           [this, critical](const rt::Ref<item::ItemInfo>& i) { return staminaRestoringItem(critical, i); }, nullptr)) {
    const int64_t g = staminaYield(*this, d->item);
    if (static_cast<int64_t>(newStamina) + g < 0) continue;
    chosen = d;
    gain = g;
    break;
  }
  if (!chosen) return newStamina;
  rt::Ref<item::ItemInfo> info = chosen->item;
  eatingInventory(this)->addItems(info, -1);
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
           eatingInventory(this), [this](const rt::Ref<item::ItemInfo>& i) { return oxygenRestoringItem(i); }, nullptr)) {
    const int64_t g = oxygenYield(*this, d->item);
    if (static_cast<int64_t>(newOxygen) + g < 0) continue;
    chosen = d;
    gain = g;
    break;
  }
  if (!chosen) return newOxygen;
  rt::Ref<item::ItemInfo> info = chosen->item;
  eatingInventory(this)->addItems(info, -1);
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
    std::vector<rt::Ref<world::Object>> over = std::move(overSnapshot_);
    over.clear();
    for (int32_t i = 0; i < overObjects->length(); ++i)
      if (rt::Ref<world::Object> o = overObjects->get(i).as<world::Object>()) over.push_back(o);
    for (const rt::Ref<world::Object>& o : over) o->overlapSecond(self);
    over.clear();
    overSnapshot_ = std::move(over);
  }
  const bool underwater = isUnderwater();
  static const rt::String handleSecondEvent("handleSecond"), hideAttr("hide"), durabilityAttr("durability"),
      yes("true");
  if (equipment) {
    // A snapshot, as the worn items' scripts may change the slots.
    std::vector<rt::String> ids = std::move(slotSnapshot_);
    ids.clear();
    if (equipment->slot_ids) ids.assign(equipment->slot_ids->items().begin(), equipment->slot_ids->items().end());
    for (const rt::String& s : ids) {
      rt::Ref<item::Item> worn = equipment->getItem(s);
      if (!worn || !worn->info) continue;
      rt::Ref<item::ItemInfo> info = worn->info;
      if (!checkUnderwater(info, underwater)) continue;
      info->runEvent(handleSecondEvent, self, rt::Dynamic(worn), nullptr, nullptr, nullptr);
      auto hiddenSlot = [this]() { return hidden ? hidden->get().toStringOrNull() : rt::String(); };
      if (hiddenSlot() != s && info->equipCost) {
        rt::Ref<item::EquipCost> cost = rt::as<item::EquipCost>(info->equipCost);
        if (cost && cost->canRun(self, s)) cost->run(self, s);
      }
      if (hiddenSlot() != s && info->xml && info->xml->get(hideAttr) == yes &&
          hiddenSlot().isNull() && worn->value == 0) {
        if (isPlayer(true) && this->info && this->info->xml) {
          const rt::String sound =
              orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(this->info->xml), rt::String("hide"));
          if (!sound.isNull()) orvexfl::adv::sound::Sound::play(sound);
        }
        hidden->set(rt::Dynamic(s));
        std::optional<int32_t> durability = rt::parseInt(info->xml->get(durabilityAttr).view());
        worn->setValue(durability.value_or(0));
      }
    }
    ids.clear();
    slotSnapshot_ = std::move(ids);
  }
  if (isFlying() && _flight && _flight->flight && _flight->flight->equipCost) {
    rt::Ref<item::EquipCost> cost = rt::as<item::EquipCost>(_flight->flight->equipCost);
    if (cost) cost->run(self, _flight->xml ? _flight->xml->get(rt::String("slot")) : rt::String());
  }
  updateMusic();
  if (this->info && this->info->xml)
    Main::runEvent(handleSecondEvent, self, this->info->xml, rt::Dynamic(self), nullptr, nullptr, nullptr);
}

void Player::_increaseValue(const rt::Dynamic& owner, const rt::Ref<item::Item>& worn, int32_t amount) {
  if (!worn || !worn->info) return;
  // The owner is a player or a vehicle: its slots and inventory are asked by name.
  rt::Ref<item::EquipmentSlots> slots =
      rt::Reflect::callField(owner, rt::Atom("getEquipment"), {}).as<item::EquipmentSlots>();
  if (rt::Ref<Player> p = owner.as<Player>(); p && !slots) slots = p->equipment;
  if (slots && slots->isEquipped(worn->info, worn->value, worn->getCustomName())) {
    slots->increaseValue(owner, worn->info->xml ? worn->info->xml->get(rt::String("slot")) : rt::String(), amount);
    return;
  }
  rt::Ref<item::BaseInventory> inv =
      rt::Reflect::callField(owner, rt::Atom("getInventory"), {}).as<item::BaseInventory>();
  if (rt::Ref<Player> p = owner.as<Player>(); p && !inv) inv = p->inventory;
  worn->increaseValue(inv, amount);
}

void Player::increaseValue(const rt::Ref<item::Item>& worn, int32_t amount) {
  _increaseValue(rt::Dynamic(rt::Ref<Player>(this)), worn, amount);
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
  rt::make<ui::LevelUpPopup>(rt::Ref<rt::Object>(this), oldLevel, newLevel, gained);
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
    p->updateStorehouse();
  }
}

bool Player::isAutoCollect(int32_t extraWeight) {
  rt::Ref<Player> p = localPlayer();
  if (!p || p->vehicle || AUTO_COLLECT < 0) return AUTO_COLLECT >= 0;
  if (AUTO_COLLECT > 0) return true;
  p->weightCheck(extraWeight);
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

// The respawn entry: the first of the type whose flag holds (getEntry).
rt::Dynamic respawnEntry(Player* self) { return rt::Dynamic(self->getEntry()); }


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
    showHair = getShowHair(false);
    updateColors(false);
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
    const double offsetY = self->cameraCentered() ? 0 : 72 - 1.5 * kTileSize;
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
  if (!out) rt::throwNullReference();
  world::Object::write(out);
  out->writeStr(difficulty ? difficulty->id : rt::String());
  out->writeStr(location);
  out->writeStr(prevLocation);
  if (!prevLocation.isNull()) {
    out->writeInt32(prevX);
    out->writeInt32(prevY);
  }
  // Vitals are kept in range by their setters; a value set directly on the
  // field is clamped here so the record is always written whole.
  out->writeUInt16(clampU16(stamina));
  out->writeUInt16(clampU16(oxygen));
  inventory->write(out);
  writeNames(out, stickyItems);
  equipment->write(out, true);
  vanity->write(out, true);
  stats->write(out);
  out->writeInt32(experience);
  const int32_t n = hotkeys ? hotkeys->length() : 0;
  out->writeByte(n);
  for (int32_t i = 0; i < n; ++i) out->writeStr(hotkeys->get(i));
  out->writeInt8(slideX);
  out->writeInt8(slideY);
  skills->write(out);
  out->writeStr(entry);
  writeVehicle(out);
  writeColors(out, colors, offsets);
  writeNames(out, seen_items);
}

void Player::writeVehicle(const rt::Ref<rt::io::Output>& out) {
  rt::Ref<world::Vehicle> v = rt::as<world::Vehicle>(vehicle);
  const bool ids = world::Area::__WRITE_IDS;
  if (!v || (ids && v->__id < 0)) {
    out->writeUInt16(0);
    return;
  }
  auto block = rt::make<rt::io::BytesOutput>();
  block->writeStr(v->info ? v->info->id : rt::String());
  v->writeInner(block, true);
  if (ids) block->writeUInt24(v->__id & 0xFFFFFF);
  out->writeUInt16(block->length());
  const std::vector<uint8_t>& bytes = block->data();
  if (!bytes.empty()) out->writeData(bytes.data(), bytes.size());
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
// ---- reader ----
void Player::read(const rt::Ref<rt::io::Input>& in, int32_t version) { read(in, version, false); }

void Player::read(const rt::Ref<rt::io::Input>& in, int32_t v, bool grant) {
  if (!in) rt::throwNullReference();
  world::Object::read(in, v);
  if (v >= kDifficultyFrom)
    difficulty = modeOf(in->readStr());
  else
    difficulty = DifficultyMode::current ? DifficultyMode::current : DifficultyMode::DEFAULT;
  if (v >= kPlacesFrom) {
    location = in->readStr();
    prevLocation = in->readStr();
    if (!prevLocation.isNull()) {
      prevX = in->readInt32();
      prevY = in->readInt32();
    }
  }
  stamina = in->readUInt16();
  if (v < kCurrentScaleFrom) {
    // Stamina and health were kept at ten times today's scale.
    stamina = (stamina + 9) / 10;
    health = (health + 9) / 10;
  }
  // While the inventory is read the player has no equipment and no seen
  // items, so the inventory's events change neither. Both come back on every
  // exit, a failed read too.
  rt::Ref<item::EquipmentSlots> keptEquipment = equipment;
  rt::Ref<rt::StringMap<bool>> keptSeen = seen_items;
  equipment = nullptr;
  struct Restore {
    Player* p;
    rt::Ref<item::EquipmentSlots>& eq;
    rt::Ref<rt::StringMap<bool>>& seen;
    ~Restore() {
      if (!p->equipment) p->equipment = eq;
      if (!p->seen_items) p->seen_items = seen;
    }
  } restore{this, keptEquipment, keptSeen};
  oxygen = v >= kOxygenFrom ? in->readUInt16() : getMaxOxygen();
  seen_items = nullptr;
  inventory->read(in, v);
  equipment = keptEquipment;
  // The inventory's events were not followed while it was read: the pooled
  // storages are brought up to what it holds now.
  if (storage)
    for (const rt::Ref<item::Storage>& pool : storage->values())
      if (pool) pool->update();
  if (v < kCoinStoragesFrom) readOldCoins(in);
  if (v >= kStickyFrom) {
    stickyItems = rt::make<rt::StringMap<bool>>();
    for (rt::String s = in->readStr(); !s.isNull(); s = in->readStr()) {
      rt::Ref<item::ItemInfo> def = item::ItemInfo::_get(s);
      if (v < kStickyUnfilteredFrom && def && def->type && !def->type->canStore) continue;
      stickyItems->set(s, true);
    }
  }
  if (v >= kSlotsRecordFrom) {
    equipment->read(in, v, true);
    if (v >= kVanityFrom) vanity->read(in, v, true);
  } else if (v >= kWeaponIdFrom) {
    readOldWeapon(in);
  }
  if (v < kStateOutsideFrom) state->readQuests(in, v, grant);
  if (v >= kStatsRecordFrom) {
    stats->read(in, v);
    update_weight();
    updateMaxOxygen(rt::Dynamic());
    experience = in->readInt32();
  } else {
    in->readUInt16();
    readOldStats(in, v);
    experience = in->readUInt24();
  }
  const int32_t n = in->readByte();
  hotkeys = rt::make<rt::Array<rt::String>>();
  for (int32_t i = 0; i < n; ++i) hotkeys->set(i, in->readStr());
  // False when an inline vehicle could not be read: nothing after it can be
  // found, so the rest of the record keeps its defaults.
  bool aligned = true;
  if (v >= kStatsRecordFrom) {
    slideX = in->readInt8();
    slideY = in->readInt8();
    skills->read(in);
    if (v >= kEntryFrom)
      entry = in->readStr();
    else
      entry = firstEntryId();
    if (v >= kVehicleFrom) aligned = readVehicle(in, v);
  }
  updateMaxHealth(rt::Dynamic());
  updateMaxStamina(rt::Dynamic());
  if (aligned && v < kStateOutsideFrom) {
    state->readVars(in, v, grant);
    if (state->getFlag(rt::String("pickaxe"))) state->setFlag(rt::String("allow_hotkeys"), true);
  }
  seen_items = keptSeen;
  markSeen();
  defaultLooks(v);
  if (!aligned) return;
  if (v >= kColorsFrom) {
    readColors(in, v, colors, offsets);
    if (v >= kSeenListFrom) readNames(in, seen_items);
  }
  if (v < kStateOutsideFrom) state->readContacts(in, v, grant);
  if (v < kColorsFrom) equipBackSlot();
}

void Player::readOldCoins(const rt::Ref<rt::io::Input>& in) {
  // Coins were a plain number: the coin storage is brought to it.
  const int32_t c = in->readUInt24();
  rt::Ref<item::Storage> coins = getStorage(rt::String("coins"));
  if (!coins) return;
  const int64_t have = coins->getValue();
  if (c != have) addCoins(static_cast<int32_t>(c - have));
  if (coins->getValue() < c) {
    RT_TRACE(rt::Dynamic(rt::String("Coins lost on loading: ") + rt::String(std::to_string(c - coins->getValue())) +
                         rt::String(" do not fit in the purses")));
    Main::error = true;
  }
}

void Player::readOldWeapon(const rt::Ref<rt::io::Input>& in) {
  // The record held only the weapon's item id; everything else equippable
  // is put on again.
  const rt::String id = in->readStr();
  rt::Ref<item::ItemInfo> def = item::ItemInfo::get(id);
  // Without a "weapon" slot the weapon stays in the inventory instead of
  // being taken out for nowhere.
  rt::Ref<item::EquipmentSlots::Cell> weapon = equipment->get(rt::String("weapon"));
  if (def && weapon && inventory->addItems(def, -1))
    weapon->set(rt::Dynamic(rt::make<item::Item>(def, 0, rt::String())));
  std::vector<rt::Ref<item::ItemInfo>> wearable;
  for (const rt::String& key : inventory->items->keys()) {
    rt::Ref<item::ItemData> stack = inventory->items->get(key);
    if (stack && stack->item && rt::as<item::Equipment>(stack->item)) wearable.push_back(stack->item);
  }
  rt::Ref<Player> self(this);
  for (const rt::Ref<item::ItemInfo>& d : wearable) {
    const rt::String slot = d->xml ? d->xml->get(rt::String("slot")) : rt::String();
    if (!equipment->canEquip(rt::Dynamic(self), slot, d)) continue;
    // Equipped as the player equips an inventory item of that id.
    if (rt::Ref<item::Item> held = inventory->selectItem(d, 0, rt::String()))
      equipment->equip(held, rt::Dynamic(self));
  }
}

void Player::readOldStats(const rt::Ref<rt::io::Input>& in, int32_t v) {
  auto announce = [](const rt::Ref<Stat>& s) {
    s->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(Stat::UPDATE_TIME_EVENT, rt::Dynamic(s->id)));
    s->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(Stat::UPDATED, rt::Dynamic(s->id)));
  };
  for (const char* name : {"attack", "defense"}) {
    rt::Ref<Stat> s = stats->get(rt::String(name));
    if (v >= kOldBuffBytesFrom) {
      const int32_t a = in->readByte();
      const int32_t b = in->readByte();
      if (a != 0 && b > s->temp_buff_time) {
        s->temp_buff = a;
        s->temp_buff_time = b;
        announce(s);
      }
    } else if (in->readUInt16() >= 1 && s->temp_buff_time < 30) {
      s->temp_buff = 1;
      s->temp_buff_time = 30;
      announce(s);
    }
  }
  std::vector<const char*> perma{"speed"};
  if (v >= kMoreStatBytesFrom) perma.insert(perma.end(), {"endurance", "health", "stamina"});
  for (const char* name : perma) {
    const int32_t b = in->readByte();
    if (b == 0) continue;
    rt::Ref<Stat> s = stats->get(rt::String(name));
    s->perma_buff += b;
    announce(s);
  }
}

rt::String Player::firstEntryId() {
  rt::Ref<rt::Array<rt::Ref<rt::Xml>>> entries = orvexfl::adv::ModHandler::entries;
  if (!entries || entries->length() == 0 || !entries->get(0)) return rt::String();
  return entries->get(0)->get(rt::String("id"));
}

bool Player::readVehicle(const rt::Ref<rt::io::Input>& in, int32_t v) {
  rt::Ref<rt::io::Input> data = in;
  if (v >= kVehicleFramedFrom) {
    const int32_t length = in->readUInt16();
    if (length == 0) return true;
    auto bytes = rt::io::Bytes::alloc(length);
    in->readFullBytes(bytes, 0, length);
    data = rt::make<rt::io::BytesInput>(bytes);
  }
  const rt::String id = data->readStr();
  rt::Ref<world::ObjectInfo> def = id.isNull() ? nullptr : world::ObjectInfo::get(id);
  if (!def) {
    // A null id is no vehicle; a framed block of an unknown one is skipped.
    if (id.isNull() || v >= kVehicleFramedFrom) return true;
    return inlineVehicleLost(v, rt::String("No Object found: ") + id);
  }
  try {
    mountRead(def, data, v);
  } catch (...) {
    const rt::String text = rt::String("Failed to mount vehicle: ") + rt::currentExceptionValue().toString();
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(text));
    if (vehicle) set_vehicle(nullptr);
    Main::error = true;
    if (v < kVehicleFramedFrom) return inlineVehicleLost(v, text);
  }
  return true;
}

bool Player::inlineVehicleLost(int32_t v, const rt::String& why) {
  Main::error = true;
  // Before framed bodies the record runs on into the rest of the save,
  // which cannot be found either: the load fails as a damaged save.
  if (v < kFramedBodyFrom) rt::throwString(rt::String("Player record unreadable after its vehicle: ") + why);
  RT_TRACE(rt::Dynamic(rt::String("Player record read up to its vehicle, the rest keeps its defaults: ") + why));
  return false;
}

void Player::mountRead(const rt::Ref<world::ObjectInfo>& def, const rt::Ref<rt::io::Input>& data, int32_t v) {
  rt::Ref<world::Object> made = def->create(rt::Dynamic(xPos), rt::Dynamic(yTile));
  rt::Ref<world::Vehicle> veh = rt::as<world::Vehicle>(made);
  if (!veh) rt::throwString(rt::String("Not a vehicle: ") + def->id);
  set_vehicle(veh);
  rt::Ref<Player> self(this);
  veh->player = self;
  struct Unseat {
    rt::Ref<world::Vehicle>& v;
    ~Unseat() { v->player = nullptr; }
  } unseat{veh};
  veh->readInner(data, v);
  if (v >= kEntryFrom) {
    try {
      const int32_t objectId = data->readUInt24();
      veh->__loadId(objectId);
    } catch (...) {
      // Saved records carry no object id.
    }
  }
  veh->player = nullptr;
  veh->runEvent(self, rt::String("init"));
}

void Player::markSeen() {
  if (!seen_items) seen_items = rt::make<rt::StringMap<bool>>();
  for (const rt::String& key : inventory->items->keys()) {
    rt::Ref<item::ItemData> stack = inventory->items->get(key);
    if (stack && stack->item) seen_items->set(stack->item->id, true);
  }
  for (int32_t i = 0; equipment && equipment->slot_ids && i < equipment->slot_ids->length(); ++i)
    if (rt::Ref<item::Item> worn = equipment->getItem(equipment->slot_ids->get(i)); worn && worn->info)
      seen_items->set(worn->info->id, true);
}

void Player::defaultLooks(int32_t v) {
  // The looks a record without colours gets follow from what it holds, so
  // the same record at the same place always looks the same.
  const uint32_t seed = static_cast<uint32_t>(inventory->weight) + static_cast<uint32_t>(experience) +
                        static_cast<uint32_t>(stamina) + static_cast<uint32_t>(health) + static_cast<uint32_t>(yTile) +
                        static_cast<uint32_t>(xPos) + static_cast<uint32_t>(v);
  int32_t s0 = static_cast<int32_t>(seed);
  int32_t s1 = orvex::common::Random::prng(s0);
  int32_t s2 = orvex::common::Random::prng(s1);
  int32_t s3 = orvex::common::Random::prng(s2);
  for (int32_t* s : {&s0, &s1, &s2, &s3})
    if (*s == 0) *s = 1;
  auto word = [](int32_t hi, int32_t lo) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) | static_cast<uint32_t>(lo));
  };
  auto random = rt::make<orvex::common::Random>(word(s0, s1), word(s2, s3));
  rt::Ref<rt::Anon> looks = getDefaults(info, random);
  if (!looks) return;
  colors = rt::Reflect::field(rt::Dynamic(looks), rt::Atom("colors")).as<rt::StringMap<int32_t>>();
  offsets = rt::Reflect::field(rt::Dynamic(looks), rt::Atom("offsets")).as<orvexfl::LayerManager::Offsets>();
  if (!colors) colors = rt::make<rt::StringMap<int32_t>>();
  if (!offsets) offsets = rt::make<orvexfl::LayerManager::Offsets>();
}

void Player::equipBackSlot() {
  // Records before the back slot: the roomiest back item of the inventory
  // is put on when the slot is free.
  const rt::String back("back");
  if (equipment->getItem(back)) return;
  if (rt::Ref<item::EquipmentSlots::Cell> used = equipment->getUsed(back); used && !used->get().isNull()) return;
  rt::Ref<item::Equipment> best;
  for (const rt::String& key : inventory->items->keys()) {
    rt::Ref<item::ItemData> stack = inventory->items->get(key);
    rt::Ref<item::ItemInfo> d = stack ? stack->item : nullptr;
    rt::Ref<item::Equipment> e = rt::as<item::Equipment>(d);
    if (!e || e->capacity <= 0) continue;
    if (!e->xml || e->xml->get(rt::String("slot")) != back || !e->hasActionId(rt::String("equip"))) continue;
    if (!best || e->capacity > best->capacity) best = e;
  }
  if (!best) return;
  rt::Ref<item::Action> equip = best->actionAt(best->getActionIndex(rt::String("equip")));
  if (equip)
    item::Action::use(rt::make<item::Use>(equip, rt::Dynamic(rt::Ref<Player>(this)), rt::Ref<item::ItemInfo>(best), 0, rt::String(),
                                          rt::Dynamic(), rt::Dynamic()));
}

void Player::load(const rt::Ref<rt::Object>& where) {
  rt::Ref<world::Area> a = rt::as<world::Area>(where);
  if (!a) {
    __location_id = -1;
    return;
  }
  __location_id = a->__id;
  rt::Ref<orvexfl::IXml> def = world::Generate::get(a->id);
  const rt::String clearReturn = def ? def->get(rt::String("clearReturn")) : rt::String();
  const bool clear = !clearReturn.isNull() ? clearReturn == rt::String("true") : (a->left && a->right);
  if (clear) prevLocation = rt::String();
  rt::Ref<world::Vehicle> veh = rt::as<world::Vehicle>(vehicle);
  if (!veh) {
    a->addObject(rt::Ref<world::BaseObject>(this));
    return;
  }
  // Tested before the vehicle moves, so a refused placement leaves it where
  // it stood.
  if (veh->interior && veh->interior.get() == a.get()) rt::throwString(rt::String("Vehicle cannot be inside itself!"));
  if (rt::Ref<world::Area> from = rt::as<world::Area>(veh->area.lock())) from->objects->destroyObject(veh, nullptr, nullptr);
  veh->setPosition(xPos, yTile, true);
  veh->setPlayer(rt::Ref<rt::Object>(this));
  a->addObject(veh);
}
// ==== end record ====

// ==== rules ====
namespace {

// The front and back entries of a cell: -1 for an empty layer and for a
// cell of a missing chunk (read without making the chunk).
int32_t frontEntry(const world::Area& a, int32_t x, int32_t y) { return (a.cellAt(x, y) & 0xFF) - 1; }
int32_t backEntry(const world::Area& a, int32_t x, int32_t y) { return ((a.cellAt(x, y) >> 24) & 0xFF) - 1; }
bool openCell(const world::Area& a, int32_t x, int32_t y) {
  return frontEntry(a, x, y) == -1 && backEntry(a, x, y) == -1;
}
// The palette's tile of an entry, or null.
rt::Ref<tiles::Tile> entryTile(const world::Area& a, int32_t entry) {
  if (entry < 0 || !a.tile_index) return nullptr;
  return rt::Ref<tiles::Tile>(a.tile_index->find(entry));
}

const rt::String kTrue("true");
const rt::String kFalse("false");

}  // namespace

int32_t Player::_getTileBlockId(const rt::Ref<world::Area>& a, int32_t fromX, int32_t fromY, int32_t x, int32_t y) {
  // Without an area nothing can be walked into.
  if (!a) return WALL;
  if (fromX != x || fromY != y) {
    if (rt::Ref<structure::Structure> s = a->getStructureInTile(fromX, fromY); s && !s->canEnterTile(x, y))
      return WALL;
    if (rt::Ref<structure::Structure> s = a->getStructureInTile(x, y); s && !s->canEnterTile(fromX, fromY))
      return WALL;
  }
  if (a->isBlockPlayer(x, y)) return WALL;
  return frontEntry(*a, x, y);
}

int32_t Player::getTileBlockId(int32_t x, int32_t y) {
  return _getTileBlockId(getArea(), get_tile_x(), get_tile_y(), x, y);
}

rt::Ref<tiles::Tile> Player::getTileBlock(int32_t x, int32_t y) {
  rt::Ref<world::Area> a = getArea();
  if (!a) return nullptr;
  const int32_t id = getTileBlockId(x, y);
  if (id == WALL) return tiles::Tile::get(rt::String("empty"));
  return entryTile(*a, id);
}

bool Player::canEnterTile(int32_t x, int32_t y) {
  return world::Object::canEnterTile(x, y) || enterTileWalk(x, y - 1);
}

bool Player::_canEnterTile(int32_t x, int32_t y, int32_t dy) {
  return dy < 0 ? world::Object::canEnterTile(x, y) : canEnterTile(x, y);
}

bool Player::enterTileWalk(int32_t x, int32_t y) {
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  if (a->isWater(x, y)) return true;
  if (world::Object::canStandOn(entryTile(*a, frontEntry(*a, x, y + 1)), x, y + 1)) return true;
  return static_cast<bool>(entryTile(*a, backEntry(*a, x, y + 1)));
}

bool Player::canStandOn(const rt::Ref<tiles::Tile>& tile, int32_t x, int32_t y) {
  rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>();
  if (tile) return true;
  if (f && f->flight && y > -f->flight->height) return true;
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  if (a->isWater(x, y)) return !openCell(*a, x, y - 1);
  return false;
}

bool Player::canGoUnderwater() { return true; }

int32_t Player::_getCrushDepth(const rt::Ref<world::Area>&, int32_t, int32_t y, int32_t maxDepth) {
  const int64_t d = static_cast<int64_t>(y) - maxDepth;
  return d <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
}

world::BaseObject* Player::mover() {
  if (vehicle) return vehicle.get();
  return this;
}

double Player::_getTileX() { return mover()->xPos / 16.0; }
double Player::_getTileY() { return mover()->yTile / 16.0; }
int32_t Player::_getWidth() { return mover()->_width; }

int32_t Player::_getFacing() {
  const world::BaseObject* o = mover();
  if (!o->renderer) return 0;
  const double sx = o->renderer->get_scaleX();
  return sx > 0 ? 1 : sx < 0 ? -1 : 0;
}

double Player::getTileCenX() {
  rt::Ref<platform::geom::Rectangle> b = mover()->getBounds();
  return (b->x + b->width * 0.5) / 16.0;
}

double Player::getTileCenY() {
  rt::Ref<platform::geom::Rectangle> b = mover()->getBounds();
  return (b->y + b->height * 0.5) / 16.0;
}

namespace {
// Whether any structure lies in `r`: the movement checks build the list of
// structures only when there is one.
bool anyStructureIn(world::Area& a, const platform::geom::Rectangle& r) {
  if (!a.structures) return false;
  bool any = false;
  a.structures->getObjects(r, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
    any = static_cast<bool>(rt::as<structure::Structure>(b));
    return any;
  });
  return any;
}
}  // namespace

bool Player::canMove(int32_t dx, int32_t dy, double amount) {
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  if (!anyStructureIn(*a, *getBounds())) return true;
  rt::Ref<Player> self(this);
  rt::Ref<rt::Array<rt::Ref<structure::Structure>>> under = a->getStructuresInBounds(getBounds());
  for (const rt::Ref<structure::Structure>& s : under->items())
    if (s && s->consumePlayerMove(self, dx, dy, amount)) return false;
  return true;
}

bool Player::canFall(int32_t x, int32_t y) {
  if (world::Object::canEnterTile(x, y)) return false;
  if (rt::Ref<world::Area> a = getArea(); a && anyStructureIn(*a, *getBounds())) {
    rt::Ref<Player> self(this);
    rt::Ref<rt::Array<rt::Ref<structure::Structure>>> under = a->getStructuresInBounds(getBounds());
    for (const rt::Ref<structure::Structure>& s : under->items())
      if (s && s->consumePlayerMove(self, 0, 0, 0.0)) return false;
  }
  return true;
}

bool Player::canJumpIntoWater() {
  rt::Ref<orvexfl::IXml> x = info ? info->xml : nullptr;
  static const rt::String canJump("canJumpIntoWater"), jumpWater("jump_water");
  if (x && x->get(canJump) == kFalse) return false;
  return state && state->flags && state->flags->exists(jumpWater);
}

double Player::overweight() {
  const double carried = inventory ? inventory->weight : 0;
  const double cap = capacity ? capacity->get().toFloat() : 0.0;
  return std::max(0.0, carried - (std::isfinite(cap) ? cap : 0.0));
}

double Player::getSpeed() {
  const bool flying = isFlying();
  const double base = info ? info->speed : 0;
  double m = 1.0;
  if (!orvexfl::adv::AdvApp::shiftDown) {
    static const rt::String speedStat("speed");
    const int32_t e = flying && _flight && _flight->flight ? _flight->flight->speed : statOrZero(speedStat);
    m = std::pow(0.8, e);
  }
  double t = base * m;
  if (!flying && overweight() > 0) t *= 1.5;
  return t;
}

double Player::getStepCost() {
  static const rt::String enduranceStat("endurance");
  double c = 0.5 * std::pow(0.75, statOrZero(enduranceStat));
  // Only weight above the capacity is penalised: an excess of 0 adds
  // nothing, whatever the difficulty's curve gives at 0.
  const double o = overweight();
  if (o > 0) {
    rt::Ref<DifficultyMode> mode = difficulty ? difficulty : DifficultyMode::DEFAULT;
    if (mode) c += std::max(0.0, DifficultyMode::modify(o, mode->overweightA, mode->overweightB));
  }
  if (isFlying() && _flight && _flight->flight) c = _flight->flight->cost * c;
  return c;
}

bool Player::isEquip(const rt::Ref<item::ItemInfo>& i) { return static_cast<bool>(rt::as<item::Equipment>(i)); }

void Player::updateFlight() {
  if (!flight) flight = rt::make<rt::DynArray>();
  const bool had = flight->length() > 0;
  flight->resize(0);
  _pump = nullptr;
  if (equipment && equipment->slot_ids) {
    std::vector<const item::Item*> seen;
    for (const rt::String& slot : equipment->slot_ids->items()) {
      rt::Ref<item::Item> worn = equipment->getItem(slot);
      // An item filling several slots counts once.
      if (!worn || std::find(seen.begin(), seen.end(), worn.get()) != seen.end()) continue;
      seen.push_back(worn.get());
      if (!isEquip(worn->info)) continue;
      rt::Ref<item::Equipment> e = rt::as<item::Equipment>(worn->info);
      if (e->flight) flight->push(rt::Dynamic(e));
      if (e->pump) _pump = e;
    }
  }
  getFlight();
  if (getArea() && had != (flight->length() > 0)) onPositionChanged();
}

bool Player::usableFlight(const rt::Ref<item::Equipment>& e) {
  return e && e->canFly(rt::Ref<Player>(this));
}

bool Player::isFlying(const rt::Dynamic& yArg) {
  const double y = yArg.isNull() ? static_cast<double>(yTile) : yArg.toFloat();
  const int32_t row = rt::floatToInt(std::ceil(y / 16.0));
  rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>();
  const int32_t tx = rt::floatToInt(std::floor(xPos / 16.0 + 0.5));
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  if (a->isWater(tx, row) && !openCell(*a, tx, row - 1)) return false;
  if (a->isWater(tx, rt::floatToInt(std::floor(y / 16.0 + 0.5)))) return false;
  if (!f || !f->flight) return false;
  if (row <= -f->flight->height) return false;
  if (enterTileWalk(tx, row - 1)) return false;
  // A structure that holds the player (an elevator car) ends the flight.
  return !willConsumePlayerMove();
}

rt::Dynamic Player::flightWarningText(int32_t row) {
  if (!flight) return rt::Dynamic();
  rt::Ref<item::Equipment> candidate;
  for (const rt::Dynamic& d : flight->items()) {
    rt::Ref<item::Equipment> e = d.as<item::Equipment>();
    if (!e || !e->flight || row <= -e->flight->height) continue;
    if (usableFlight(e)) return rt::Dynamic();  // something else refused the step
    if (!candidate || candidate->flight->height < e->flight->height) candidate = e;
  }
  if (!candidate) return rt::Dynamic();
  const int32_t limit = item::Equipment::curve(candidate->flight->maxWeight);
  if (inventory && inventory->weight > limit) {
    auto name = rt::make<item::ItemMutable>(candidate->getName(), rt::String());
    const rt::String label = rt::String("[color=") + rt::String("ff2222") + rt::String("]") +
                             item::Item::getIconDisplay(candidate, rt::String()) + rt::String(" ") +
                             name->get().toString() + rt::String("[/color]");
    auto templates = rt::make<rt::StringMap<rt::Dynamic>>();
    templates->set(rt::String("{item}"), rt::Dynamic(label));
    return rt::Dynamic(rt::make<orvex::common::mutables::MutableTemplateStatic>(
        Lang::getText(rt::String("warning"), rt::String("flight_weight")), templates));
  }
  rt::Ref<item::EquipCost> cost = candidate->flight->equipCost;
  if (cost && !cost->storage.isNull() && cost->storageCost > 0) {
    rt::Ref<item::Storage> pool = item::EquipCost::getPool(rt::Ref<Player>(this), cost->storage);
    if (pool && pool->cached_value < cost->storageCost)
      return rt::Dynamic(Lang::getText(rt::String("warning"), cost->storage));
  }
  // A slot switched off, or health, stamina or durability that cannot be
  // paid, gives no warning.
  return rt::Dynamic();
}

void Player::showFlightWarning(int32_t row) {
  const rt::Dynamic text = flightWarningText(row);
  if (!text.isNull()) showWarning(text);
}

bool Player::hasFlightEquip() { return flight && flight->length() > 0; }

bool Player::canFly(const rt::Dynamic& yArg) {
  const double y = yArg.isNull() ? static_cast<double>(yTile) : yArg.toFloat();
  const int32_t row = rt::floatToInt(std::ceil(y / 16.0));
  rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>();
  return f && f->flight && row > -f->flight->height;
}

bool Player::isUnderwater() {
  world::BaseObject* o = mover();
  rt::Ref<world::Area> a = o->getArea();
  if (!a) return false;
  return a->isWater(o->get_tile_x(), o->get_tile_y());
}

bool Player::checkUnderwater(const rt::Ref<item::ItemInfo>& i, bool underwater) {
  if (!underwater) return true;
  rt::Ref<orvexfl::IXml> x = i ? i->xml : nullptr;
  const rt::String slot = x ? x->get(rt::String("slot")) : rt::String();
  const rt::String water = x ? x->get(rt::String("underwater")) : rt::String();
  if (slot == rt::String("weapon") || slot == rt::String("shield")) return water == kTrue;
  return water != kFalse;
}
// ==== end rules ====

// ==== position ====

namespace {

// A copy of the object's bounds (the shared rectangle is overwritten by the
// next getBounds).
rt::Ref<platform::geom::Rectangle> boundsCopy(world::BaseObject& o) {
  rt::Ref<platform::geom::Rectangle> b = o.getBounds();
  return rt::make<platform::geom::Rectangle>(b->x, b->y, b->width, b->height);
}

// Saves the local-action flag and restores it on every exit.
struct ActionFlag {
  bool saved = orvexfl::TouchAdapter::__is_action_key;
  explicit ActionFlag(bool raise) {
    if (raise) orvexfl::TouchAdapter::__is_action_key = true;
  }
  ~ActionFlag() { orvexfl::TouchAdapter::__is_action_key = saved; }
};

}  // namespace

void Player::changePosition(int32_t x, int32_t top) {
  rt::Ref<world::Area> a = getArea();
  if (!a) return;
  world::TooltipObject::changePosition(x, top);
  if (isPlayer(true)) return;
  const int32_t dx = x - xPos;
  const int32_t dy = top + _height - yTile - TILE;
  if (dx == 0 && dy == 0) return;
  rt::Ref<platform::geom::Rectangle> b = boundsCopy(*this);
  rt::Dynamic self{rt::Ref<Player>(this)};
  bool refused = false;
  if (a->structures)
    a->structures->getObjects(*b, [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<platform::geom::Rectangle>&) {
      rt::Ref<structure::Structure> st = rt::as<structure::Structure>(o);
      refused = st && st->moveRemotePlayer(self.as<rt::Object>(), dx, dy);
      return refused;
    });
  if (refused || !a->objects) return;
  a->objects->getObjects(
      *b,
      [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<platform::geom::Rectangle>&) {
        rt::Ref<world::Object> obj = rt::as<world::Object>(o);
        return obj && obj.get() != this && obj->moveRemotePlayer(self, rt::Dynamic(dx), rt::Dynamic(dy));
      },
      nullptr, 0.5);
}

void Player::onPositionChanged() {
  const bool local = isPlayer(true);
  if (local && !vehicle && mutex) {
    rt::Mutex::Lock hold(*mutex);
    __x = xPos;
    __y = yTile;
  }
  rt::Ref<world::Area> a = getArea();
  if (!a) {
    if (!vehicle) clearOverlap();
    return;
  }
  rt::Ref<Player> self(this);
  rt::Ref<structure::Structure> s = a->getStructure(moveBounds());
  if (local) {
    {
      ActionFlag flag(true);
      rt::Dynamic target = getActionObject(true);
      rt::Ref<world::Area> now = getArea();
      rt::Ref<structure::Structure> again = now ? now->getStructure(moveBounds()) : nullptr;
      onOverlap(again, target);
      if (overStructure != s) {
        if (rt::Ref<structure::Structure> old = overStructure) old->onOut(self);
        overStructure = s;
        if (s) s->onOver(self);
      }
    }
    _objectOverlapCheck();
  } else {
    rt::Dynamic me{rt::Ref<rt::Object>(localPlayer())};
    auto now = rt::make<rt::DynArray>();
    if (a->objects)
      a->objects->getObjects(
          *boundsCopy(*this),
          [&](const rt::Ref<orvex::pack::Boundable>& o, const rt::Ref<platform::geom::Rectangle>&) {
            rt::Ref<world::Object> obj = rt::as<world::Object>(o);
            if (!obj || obj.get() == this || !obj->info || !obj->info->xml ||
                obj->info->xml->get(rt::String("overlapNPC")) != rt::String("true"))
              return false;
            now->push(rt::Dynamic(obj));
            if (!overObjects || overObjects->indexOf(rt::Dynamic(obj)) < 0) {
              obj->onOver(me.as<rt::Object>());
              if (!area.lock()) return true;
            }
            return false;
          },
          nullptr, 0.5);
    if (overObjects)
      for (int32_t i = 0; i < overObjects->length(); ++i) {
        rt::Ref<world::Object> old = overObjects->get(i).as<world::Object>();
        if (old && now->indexOf(rt::Dynamic(old)) < 0) old->onOut(me.as<rt::Object>());
      }
    overObjects = now;
  }
  const int32_t lift = s && s->info ? s->info->playerY : 0;
  _offsetY = s && lift != 0 && s->get_yPos() == yTile ? lift : 0;
}

void Player::overlapChanged() { onPositionChanged(); }

const rt::Ref<platform::geom::Rectangle>& Player::moveBounds() {
  if (!moveBounds_) moveBounds_ = rt::make<platform::geom::Rectangle>();
  _getBounds(moveBounds_);
  return moveBounds_;
}

void Player::moveRenderer(int32_t oldX, int32_t oldY, bool) {
  rt::Ref<lerps::LerpSpriteBase> r = renderer;
  if (!r) return;
  double targetY = r->get_y() + yTile - oldY;
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  r->set_x(std::floor(b->width * 0.5 + b->x + 0.5));
  r->set_y(std::floor(b->height * 0.5 + b->y + _offsetY + 0.5));
  if (oldX == xPos && oldY == yTile) targetY = r->get_y();
  const bool noWindow = orvexfl::WindowCount::window_ct == 0;
  if (noWindow)
    if (auto sprite = rt::as<renderer::PlayerObjectRenderer>(r)) sprite->updateScroll();
  if (targetY != r->get_y()) {
    const double y0 = r->get_y();
    r->set_y(targetY);
    r->lerp(rt::make<lerps::PositionKeyframe>(r->get_x(), y0), 5);
  }
  if (isPlayer(true) && _pump && _pump->pump && _pump->xml) {
    if (_pump->pump->canRun(rt::Ref<Player>(this), _pump->xml->get(rt::String("slot"))))
      if (auto sprite = rt::as<renderer::PlayerRenderer>(r)) sprite->doPump();
  }
  if (noWindow) updateMusic();
}

bool Player::cameraCentered() {
  // The "pickaxe" slot's definition may name a state flag that must be set
  // for the camera to keep the player in the middle of the view.
  static const rt::String pickaxeSlot("pickaxe");
  const rt::String flag = equipment ? equipment->getSlotFlag(pickaxeSlot) : rt::String();
  if (flag.isNull()) return true;
  rt::Ref<Player> owner = getOwner();
  return owner && owner->state && owner->state->getFlag(flag);
}

void Player::addedToArea() {
  world::TooltipObject::addedToArea();
  updateHidden();
  onPositionChanged();
  rt::Ref<world::Area> a = getArea();
  if (!a) return;
  if (!storehouseListener_) storehouseListener_ = methodListener("updateStorehouse");
  a->addEventListener(rt::Atom("add_structure"), storehouseListener_);
  a->addEventListener(rt::Atom("rem_structure"), storehouseListener_);
  updateStorehouse(rt::Dynamic());
  if (isPlayer(true)) {
    if (rt::Ref<ui::PlayerGUI> g = getGUI()) g->init();
  }
}

void Player::removedFromArea(const rt::Ref<rt::Object>& old) {
  if (auto a = rt::as<world::Area>(old); a && storehouseListener_) {
    a->removeEventListener(rt::Atom("add_structure"), storehouseListener_);
    a->removeEventListener(rt::Atom("rem_structure"), storehouseListener_);
  }
  world::TooltipObject::removedFromArea(old);
  onOverlap(nullptr, rt::Dynamic());
  rt::Ref<Player> self(this);
  if (rt::Ref<structure::Structure> s = overStructure) {
    overStructure = nullptr;
    s->onOut(self);
  }
  rt::Ref<rt::DynArray> over = overObjects;
  overObjects = rt::make<rt::DynArray>();
  if (over)
    for (int32_t i = 0; i < over->length(); ++i)
      if (rt::Ref<world::Object> o = over->get(i).as<world::Object>()) o->onOut(self);
  if (storehouseInventory) {
    storehouseInventory->destroy();
    storehouseInventory->inventories->resize(0);
    storehouseInventory->inventories->push(inventory);
    storehouseInventory->init();
  }
  currentStorehouse = nullptr;
  if (rt::Ref<ui::GUI> g = rt::as<ui::GUI>(gui)) g->destroy();
}

int32_t Player::__getFacing() { return (__flags & 1) ? 1 : -1; }

void Player::__setFacing(double x, bool riding) { __flags = (x > 0 ? 1 : 0) | (riding ? 2 : 0); }


// ---- teleports and edge connections ----

rt::Ref<orvexfl::IXml> Player::areaDefinition(const rt::String& id) {
  rt::Ref<orvexfl::IXml> def = world::Generate::_get(id);
  if (!def && !id.isNull() && !id.empty()) RT_TRACE(rt::Dynamic(rt::String("No Area found: ") + id));
  return def;
}

void Player::teleport(const rt::String& loc, int32_t tx, const rt::Dynamic& ty, bool setReturn) {
  const int32_t row = ty.isNull() ? -1 : ty.toInt();
  doTeleport(loc, tx * TILE, row * TILE, setReturn, nullptr, rt::Dynamic(true));
}

void Player::teleportTo(const rt::Ref<rt::Object>& target, int32_t x, int32_t y) {
  rt::Ref<world::Area> a = rt::as<world::Area>(target);
  doTeleport(a ? a->id : rt::String(), x, y, false, target, rt::Dynamic(true));
}

void Player::returnTeleport() {
  if (prevLocation.isNull()) {
    RT_TRACE(rt::Dynamic(rt::String("No place to return to!")));
    return;
  }
  const rt::String back = prevLocation;
  prevLocation = rt::String();
  doTeleport(back, prevX, prevY, false, nullptr, rt::Dynamic(true));
}

rt::Ref<rt::Object> Player::getCurrentArea() { return currentArea(); }

rt::Ref<rt::Object> Player::getDefaultArea() {
  rt::Ref<world::Areas> reg = areas;
  if (!reg) return nullptr;
  if (rt::Ref<rt::Xml> e = getEntry())
    if (rt::Ref<world::Area> a = reg->get(e->get(rt::String("area")))) return a;
  return reg->get(rt::String("start"));
}

bool Player::inTempArea() {
  rt::Ref<world::Area> a = rt::as<world::Area>(currentArea());
  if (!a) return true;
  if (rt::Ref<orvexfl::IXml> def = areaDefinition(a->id); def && def->get(rt::String("temporary")) == rt::String("true"))
    return true;
  if (a->vehicle) return false;
  return !areas || !areas->map || !areas->map->exists(a->id);
}

bool Player::inDungeon() { return !prevLocation.isNull(); }

// ---- structures and vehicles ----

void Player::enterStructure() {
  rt::Ref<world::Area> a = getArea();
  if (!a) return;
  rt::Ref<structure::Structure> s = a->getStructure(boundsCopy(*this));
  if (!s) return;
  if (rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>(); f && f->flight)
    if (std::ceil((yTile + 1) / 16.0) > -f->flight->height) return;
  if (willConsumePlayerMove()) return;
  if (s->info && s->info->xml && s->info->xml->get(rt::String("only_select")) == rt::String("true")) return;
  const int32_t c = rt::floatToInt(std::floor(xPos / 16.0 + 0.5));
  const int32_t r = rt::floatToInt(std::floor(yTile / 16.0 + 0.5));
  // Read without making a chunk: a cell of a missing chunk has no tiles and no water.
  const uint32_t cell = static_cast<uint32_t>(a->cellAt(c, r));
  if ((cell & 0xFF) != 0 || ((cell >> 24) & 0xFF) != 0) return;
  if (r >= a->waterLevel || ((cell >> 16) & world::Area::FLAG_WATER) != 0) return;
  s->prepareOperate(rt::Ref<Player>(this));
}

rt::Ref<structure::Structure> Player::getCurrentStructure(bool useVehicle) {
  world::BaseObject* o = useVehicle && vehicle ? static_cast<world::BaseObject*>(vehicle.get()) : this;
  rt::Ref<world::Area> a = o->getArea();
  return a ? a->getStructure(boundsCopy(*o)) : nullptr;
}

bool Player::willConsumePlayerMove() {
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  rt::Ref<rt::Array<rt::Ref<structure::Structure>>> list = a->getStructuresInBounds(boundsCopy(*this));
  if (!list) return false;
  rt::Dynamic self{rt::Ref<Player>(this)};
  for (int32_t i = 0; i < list->length(); ++i)
    if (rt::Ref<structure::Structure> s = list->get(i); s && s->consumePlayerMove(self.as<rt::Object>(), 0, 0, 0))
      return true;
  return false;
}

bool Player::inAreaBoundsDismount(const rt::Ref<rt::Object>& areaArg, const rt::Ref<platform::geom::Rectangle>& rectArg) {
  rt::Ref<world::Area> a = rt::as<world::Area>(areaArg);
  if (!rectArg) rt::throwNullReference();
  auto rect = rt::make<platform::geom::Rectangle>(rectArg->x, rectArg->y, rectArg->width, rectArg->height);
  ActionFlag flag(true);
  rt::Ref<world::Vehicle> v = vehicle;
  if (v && v->info && v->info->xml && v->info->xml->get(rt::String("drone")) == rt::String("true") && a &&
      v->droneArea.get() == a.get() && rect->contains(v->droneX + 8, v->droneY + 8)) {
    v->doDismount(true);
    if (v->area.lock().get() == a.get() && v->intersects(rect, 0) && a->objects)
      a->objects->destroyObject(v, nullptr, nullptr);
  }
  world::BaseObject* r = vehicle ? static_cast<world::BaseObject*>(vehicle.get()) : this;
  if (a && r->area.lock().get() == a.get() && r->intersects(rect, 0)) {
    if (vehicle) {
      vehicle->doDismount(true);
      if (v && a->objects && a->objects->contains(v.get())) a->objects->destroyObject(v, nullptr, nullptr);
    }
    return true;
  }
  return false;
}

// ---- the interstellar jump ----

rt::Ref<lerps::LerpSpriteBase> Player::shipSprite() { return vehicle ? vehicle->renderer : renderer; }

void Player::playShipAnim(const rt::String& name) { playAnimVehicle(name); }

void Player::modalMove(const rt::Ref<rt::Object>& shipArg, int32_t y, const rt::Ref<rt::Function>& next) {
  rt::Ref<world::BaseObject> ship = rt::as<world::BaseObject>(shipArg);
  if (!ship) rt::throwNullReference();
  rt::Ref<orvexfl::transition::LerpModal> modal;
  if (rt::Ref<lerps::LerpSpriteBase> sprite = ship->renderer)
    modal = rt::make<orvexfl::transition::LerpModal>(sprite, nullptr, true, nullptr, false, true);
  ship->moveTo(ship->xPos, y, 1.0 / 128, rt::fn([modal, next]() {
    if (modal) modal->kill(nullptr);
    if (next) rt::callFunction(rt::Dynamic(next), {});
  }));
}

namespace {
// The tile animation `prefix` + `suffix` is registered.
bool animRegistered(const rt::String& id) { return !id.isNull() && tiles::TileAnimation::find(id); }

// The sky's orbital bodies' alpha, when there is a sky.
void orbitalAlpha(double alpha) { renderer::Parallax::setOrbitalAlpha(alpha); }

// The flight item's "ftl" equip animation with `suffix` when it is registered.
rt::String flightFtl(const rt::Ref<item::Equipment>& f, const char* suffix) {
  if (!f) return rt::String();
  const rt::String base = f->getEquipAnim(rt::String(), rt::String("ftl"));
  if (base.isNull()) return rt::String();
  const rt::String id = base + rt::String(suffix);
  return animRegistered(id) ? id : rt::String();
}
}  // namespace

void Player::onJump(const rt::Dynamic& dest, const rt::Ref<rt::Function>& cb) {
  rt::Ref<Player> self(this);
  rt::Ref<world::BaseObject> ship = vehicle ? rt::Ref<world::BaseObject>(vehicle) : rt::Ref<world::BaseObject>(self);
  rt::Ref<world::Area> from = vehicle ? vehicle->getArea() : getArea();
  rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>();
  rt::Ref<world::Planet> to = dest.as<world::Planet>();
  rt::Ref<world::Planet> here = from ? from->planet : nullptr;
  // Solar systems are told apart by their ids; without a known system on
  // either side (no area, no planet) the jump counts as one within the system.
  rt::Ref<world::SolarSystem> toSystem = to ? to->system : nullptr;
  rt::Ref<world::SolarSystem> hereSystem = here ? here->system : nullptr;
  const bool far = toSystem && hereSystem && toSystem.get() != hereSystem.get() && toSystem->id != hereSystem->id;
  rt::String anim("fly");
  if (far && vehicle) {
    rt::Ref<world::AttackableInfo> vi = rt::as<world::AttackableInfo>(vehicle->info);
    if (vi && animRegistered(vi->getAnim(rt::String("ftl.engage"), vehicle->animPrefix))) anim = rt::String("ftl.engage");
  } else if (!vehicle && !flightFtl(f, ".engage").isNull()) {
    anim = rt::String("ftl.engage");
  }
  if (vehicle && anim == rt::String("fly") && !far) {
    // A ship's own engage animation is kept for jumps between systems.
  }
  playShipAnim(anim);
  rt::WeakRef<Player> weak(this);
  const bool flash = far && Main::allowFlash();
  rt::Ref<rt::Object> shipObj = ship;
  modalMove(ship, -8192, rt::fn([weak, cb, shipObj, flash]() {
    rt::Ref<Player> p = weak.lock();
    if (!p) return;
    if (flash)
      p->ftlAnim(cb, shipObj);
    else
      p->doMoveFade(cb, shipObj);
  }));
}

void Player::ftlAnim(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship) {
  orbitalAlpha(0);
  if (isPlayer(true)) orvexfl::adv::sound::Sound::play(rt::String("ftl_jump"));
  playShipAnim(rt::String("ftl"));
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("ftl"));
  rt::WeakRef<Player> weak(this);
  rt::make<orvexfl::transition::ModalAnimation>(tile, rt::String("ftl.engage"), 10, rt::fn([weak, cb, ship]() {
    if (rt::Ref<Player> p = weak.lock()) p->ftlAnimEnd(cb, ship);
  }), shipSprite());
}

void Player::ftlAnimEnd(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship) {
  if (cb) rt::callFunction(rt::Dynamic(cb), {});
  orbitalAlpha(0);
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String("ftl"));
  rt::WeakRef<Player> weak(this);
  rt::make<orvexfl::transition::ModalAnimation>(tile, rt::String("ftl.disengage"), 10, rt::fn([weak, ship]() {
    if (rt::Ref<Player> p = weak.lock()) p->doMove(nullptr, ship);
  }), shipSprite());
}

void Player::doMoveFade(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship) {
  rt::WeakRef<Player> weak(this);
  rt::make<orvexfl::transition::FadeOut>(rt::fn([weak, cb, ship]() {
    if (rt::Ref<Player> p = weak.lock()) p->doMove(cb, ship);
  }), 15);
}

void Player::doMove(const rt::Ref<rt::Function>& cb, const rt::Ref<rt::Object>& ship) {
  if (!vehicle && !flightFtl(_flight, ".disengage").isNull())
    playShipAnim(rt::String("ftl.disengage"));
  else if (!cb)
    playShipAnim(rt::String("fly"));
  orbitalAlpha(1);
  if (cb) rt::callFunction(rt::Dynamic(cb), {});
  modalMove(ship, 0, nullptr);
}

void Player::showArea(double scale, const rt::Ref<world::Area>& to, const rt::Ref<lerps::LerpSpriteBase>& vehicleSprite) {
  // The game shell shows the area and gives the player (and a ridden
  // vehicle) their place and new sprites; without a shell that can, the
  // player and the vehicle join the area's object layer.
  const rt::Dynamic args[] = {rt::Dynamic(scale), rt::Dynamic(to), rt::Dynamic(81), rt::Dynamic(vehicleSprite)};
  bool shown = false;
  if (rt::Ref<Main> app = Main::running())
    rt::Reflect::callField(rt::Dynamic(app), rt::Atom("setArea"), rt::Args(args, 4), &shown);
  if (!shown && world::Area::onSetArea) {
    world::Area::onSetArea->call(rt::Args(args, 4));
    shown = true;
  }
  if (shown) return;
  rt::Ref<Player> self(this);
  if (rt::Ref<world::Vehicle> v = vehicle) {
    v->setPosition(xPos, yTile, true);
    to->addObject(v);
  }
  to->addObject(self);
}

// ==== end position ====

// ==== surroundings ====

namespace {

// Whether the sprite still plays an equipment use (nothing can be used
// meanwhile).
bool actionBusy(const rt::Ref<lerps::LerpSpriteBase>& sprite) {
  auto base = rt::as<renderer::PlayerRendererBase>(sprite);
  return base && base->equipComplete;
}

// Whether o is a non-player character.
bool isNPC(const rt::Object* o) {
  static const rt::ClassInfo* npc = nullptr;
  if (!npc) npc = rt::ClassInfo::byName("com.tamsinvoll.mining.npc.NPC");
  return npc && npc->isInstance(o);
}

}  // namespace

rt::Dynamic Player::getActionObject(bool checkBusy) {
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (!at) return rt::Dynamic();
  rt::Ref<lerps::LerpSpriteBase> sprite = renderer;
  if (checkBusy && sprite && actionBusy(sprite)) return rt::Dynamic();
  const bool underwater = centreUnderwater();
  const double scale = sprite ? sprite->get_scaleX() : -1.0;
  // The facing: +1 right, -1 left (the sprite's scale is negated), 0 for a
  // flat sprite.
  const int32_t f = scale > 0 ? -1 : (scale < 0 ? 1 : 0);
  const int32_t cx = rt::floatToInt(std::floor(xPos / 16.0 + 0.5));
  const int32_t cy = rt::floatToInt(std::floor(yTile / 16.0 + 0.5));
  if (sprite && underwater && !at->isWater(cx, cy - 1) && !at->isWater(cx + f, cy - 1) &&
      world::Area::isEmpty(at->getTile(cx, cy - 1, world::Area::BASE_LAYER)) &&
      world::Area::isEmpty(at->getTile(cx + f, cy - 1, world::Area::BASE_LAYER)) &&
      !world::Area::isEmpty(at->getTile(cx + f, cy, world::Area::BASE_LAYER)) && canEnterTile(cx + f, cy - 1))
    return rt::Dynamic(WATER_EXIT);
  // The cell test first: choosing the rod walks the whole inventory.
  const bool fishable = sprite && at->isFishable(cx + f, cy) == 1 && getFishingRod();

  rt::Ref<Player> self(this);
  if (!actionBox_) actionBox_ = rt::make<platform::geom::Rectangle>();
  platform::geom::Rectangle& box = *actionBox_;
  _getBounds(actionBox_);
  if (sprite) {
    const double d = 12.0 * (scale > 0 ? 1 : (scale < 0 ? -1 : 0));
    box.x -= d;
    box.y -= 1;
    box.height += 1;
    if (d < 0) box.x -= 6;
    box.width += 6;
  }
  rt::Ref<world::Object> result = at->getActionObject(actionBox_, self, &personFilter, this);
  _getBounds(actionBox_);
  if (!result) {
    rt::Ref<world::Object> o = at->getActionObject(actionBox_, self, &notPersonFilter, this);
    if (!o && fishable && !underwater) return rt::Dynamic(FISHING_SPOT);
    return rt::Dynamic(o);
  }
  if (!TALK_QUEST && !result->hasPriority(self, false)) {
    rt::Ref<world::Object> other = at->getActionObject(actionBox_, self, &notPersonFilter, this);
    if (other && other->hasPriority(self, false)) result = other;
  }
  if (fishable && !underwater && isNPC(result.get())) {
    const int32_t nx = rt::floatToInt(std::floor(result->xPos / 16.0 + 0.5));
    const int32_t ny = rt::floatToInt(std::floor(result->yTile / 16.0 + 0.5));
    if (world::Area::isEmpty(at->getTile(nx, ny, world::Area::BACK_LAYER))) return rt::Dynamic(FISHING_SPOT);
  }
  return rt::Dynamic(result);
}

void Player::updateStorehouse(const rt::Dynamic&) {
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (!at) return;
  rt::Ref<item::BaseInventory> found;
  if (rt::Ref<structure::Storehouse> main = at->getMainStorehouse())
    found = main->accessInventory().as<item::BaseInventory>();
  if (!found)
    if (auto v = rt::as<world::Vehicle>(at->vehicle)) found = v->inventory;
  if (found.get() == currentStorehouse.get() && storehouseInventory) return;
  currentStorehouse = found;
  if (!storehouseInventory) {
    storehouseInventory = rt::make<item::CompoundInventory>(nullptr);
  }
  storehouseInventory->destroy();
  storehouseInventory->inventories->resize(0);
  if (found && STOREHOUSE_PRIORITY) storehouseInventory->inventories->push(found);
  if (inventory) storehouseInventory->inventories->push(inventory);
  if (found && !STOREHOUSE_PRIORITY) storehouseInventory->inventories->push(found);
  storehouseInventory->init();
}

void Player::onSelect() {
  rt::Ref<Player> self(this);
  const bool special = object && (object.get() == FISHING_SPOT.get() || object.get() == WATER_EXIT.get());
  if ((structure && !structure->area.lock()) || (object && !special && !object->area.lock())) onPositionChanged();
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (rt::Ref<structure::Structure> s = structure; s && at) {
    bool operate = false;
    if (rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>(); f && f->flight)
      operate = std::ceil((yTile + 1) / 16.0) > -f->flight->height;
    if (!operate) operate = willConsumePlayerMove();
    if (!operate)
      operate = s->info && s->info->xml && s->info->xml->get(rt::String("only_select")) == rt::String("true");
    if (!operate)
      operate = at->isWater(rt::floatToInt(std::floor(xPos / 16.0 + 0.5)),
                            rt::floatToInt(std::floor(yTile / 16.0 + 0.5)));
    if (operate) {
      if (s->area.lock()) s->prepareOperate(self);
      return;
    }
  }
  rt::Ref<world::Object> o = object;
  if (!o) return;
  const bool placeless = o.get() == FISHING_SPOT.get() || o.get() == WATER_EXIT.get();
  if (!placeless && !o->area.lock()) return;
  if (orvexfl::adv::AdvApp::shiftDown) o->moveToBack();
  else o->onOperate(self);
}

bool Player::hasVanity(const rt::Ref<item::ItemInfo>& def, const rt::String& slot) {
  if (!vanity) return false;
  // A vanity slot covers the equipment slot of the same id or the one it
  // is named for ("vanity_head" covers "head").
  auto covered = [&](const rt::String& s) {
    return !s.isNull() && (vanity->getItemUsed(s) || vanity->getItemUsed(rt::String("vanity_") + s));
  };
  if (covered(slot)) return true;
  if (def && def->slots)
    for (const rt::String& other : def->slots->items())
      if (covered(other)) return true;
  return false;
}

void Player::onCancel() {
  rt::Ref<Player> self(this);
  const rt::String name("onCancel");
  if (rt::Ref<world::Vehicle> v = vehicle) {
    if (v->hasEvent(name)) v->runEvent(self, name);
    else showOptions();
    return;
  }
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  const rt::Dynamic events = xml ? xml->elementsNamed(name) : rt::Dynamic();
  if (events.isNull() || !rt::Reflect::callField(events, rt::Atom("hasNext"), {}).toBool()) {
    showOptions();
    return;
  }
  Main::runEvent(name, self, xml, rt::Dynamic(self), nullptr, nullptr, nullptr);
}

// ---- overlaps and the action target ----

namespace {
bool containsObject(const rt::Ref<rt::DynArray>& list, const rt::Object* o) {
  if (!list) return false;
  for (int32_t i = 0; i < list->length(); ++i)
    if (list->get(i).object() == o) return true;
  return false;
}
}  // namespace

void Player::_objectOverlapCheck() {
  if (!isPlayer(true)) return;
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (!at || !at->objects) return;
  orvexfl::transition::ActionKeyScope local(true);
  rt::Ref<Player> self(this);
  const rt::Ref<rt::Object> me(self);
  // A copy: the hit boxes share a scratch rectangle.
  rt::Ref<platform::geom::Rectangle> own = getBounds();
  const platform::geom::Rectangle bounds(own->x, own->y, own->width, own->height);
  const rt::Ref<rt::DynArray> old = overObjects;
  // This runs on every move: the objects found are gathered on the stack
  // (the heap only past a handful), and the list is replaced only when
  // what overlaps has changed.
  constexpr size_t kInline = 16;
  std::array<rt::Ref<world::Object>, kInline> near;
  std::vector<rt::Ref<world::Object>> more;
  size_t count = 0;
  auto found = [&](size_t i) -> const rt::Ref<world::Object>& { return i < kInline ? near[i] : more[i - kInline]; };
  auto isFound = [&](const rt::Object* o) {
    for (size_t i = 0; i < count; ++i)
      if (found(i).get() == o) return true;
    return false;
  };
  at->objects->getObjects(
      bounds,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        rt::Ref<world::Object> o = rt::as<world::Object>(b);
        if (!o || o.get() == this) return false;
        rt::Ref<platform::geom::Rectangle> hit = o->getHitbox();
        if (!hit || !hit->intersects(bounds)) return false;
        if (count < kInline) near[count] = o;
        else more.push_back(o);
        ++count;
        if (!containsObject(old, o.get())) o->onOver(me);
        return false;
      },
      nullptr, 0.5);
  for (int32_t i = 0; old && i < old->length(); ++i) {
    rt::Ref<world::Object> o = old->get(i).as<world::Object>();
    if (o && !isFound(o.get())) o->onOut(me);
  }
  bool same = old && static_cast<size_t>(old->length()) == count;
  for (size_t i = 0; same && i < count; ++i) same = old->get(static_cast<int32_t>(i)).object() == found(i).get();
  if (same) {
    overObjects = old;
    return;
  }
  auto now = rt::make<rt::DynArray>();
  for (size_t i = 0; i < count; ++i) now->push(rt::Dynamic(found(i)));
  overObjects = now;
}

void Player::objectOverlapCheck() {
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (at && isPlayer(true)) {
    const rt::Dynamic candidate = getActionObject(true);
    if (candidate.object() != object.get())
      onOverlap(rt::Ref<rt::Object>(at->getStructure(getBounds())), candidate);
  }
  _objectOverlapCheck();
}

void Player::clearOverlap() {
  onOverlap(nullptr, rt::Dynamic());
  if (vehicle && vehicle->tooltip) vehicle->hideTooltip();
}

bool Player::hasPriority(const rt::Ref<rt::Object>&, bool) { return false; }

rt::Ref<world::Object> Player::checkAreaForNPC(const rt::Ref<rt::Object>& where, const rt::String& id) {
  rt::Ref<world::Area> at = rt::as<world::Area>(where);
  if (!at || !at->objects || !at->objects->objectList) return nullptr;
  const rt::Ref<rt::Object> mine = area.lock();
  // A copy of the list: nothing found here changes it, but scripts may.
  const auto list = at->objects->objectList;
  for (int32_t i = 0; i < list->length(); ++i) {
    rt::Ref<world::Object> o = rt::as<world::Object>(list->get(i));
    if (!o) continue;
    if (o->info && o->info->id == id) return o;
    if (rt::Ref<world::RideableObject> ride = rt::as<world::RideableObject>(o))
      if (ride->interior && ride->interior != mine)
        if (rt::Ref<world::Object> found = checkAreaForNPC(ride->interior, id)) return found;
  }
  return nullptr;
}

rt::Ref<world::Object> Player::getNPC(const rt::String& id) {
  const rt::Ref<rt::Object> mine = area.lock();
  if (mine)
    if (rt::Ref<world::Object> found = checkAreaForNPC(mine, id)) return found;
  if (!areas || !areas->map) return nullptr;
  for (const rt::String& key : areas->map->keys()) {
    rt::Ref<world::Area> other = areas->map->get(key);
    if (!other || other.get() == mine.get()) continue;
    if (rt::Ref<world::Object> found = checkAreaForNPC(other, id)) return found;
  }
  return nullptr;
}

void Player::checkAreaForObjects(const rt::Ref<rt::Object>& where, const rt::Ref<rt::Function>& fn,
                                 const rt::Ref<rt::Function>& filter) {
  rt::Ref<world::Area> at = rt::as<world::Area>(where);
  if (!at || !fn) return;
  if (filter && !rt::callFunction(rt::Dynamic(filter), {rt::Dynamic(at)}).toBool()) return;
  if (!at->objects || !at->objects->objectList) return;
  const rt::Ref<rt::Object> mine = area.lock();
  const auto list = at->objects->objectList;
  for (int32_t i = 0; i < list->length(); ++i) {
    rt::Ref<world::Object> o = rt::as<world::Object>(list->get(i));
    if (!o) continue;
    rt::callFunction(rt::Dynamic(fn), {rt::Dynamic(o)});
    if (rt::Ref<world::RideableObject> ride = rt::as<world::RideableObject>(o))
      if (ride->interior && ride->interior != mine) checkAreaForObjects(ride->interior, fn, filter);
  }
}

void Player::getAllObjects(const rt::Ref<rt::Function>& fn, const rt::Ref<rt::Function>& filter) {
  const rt::Ref<rt::Object> mine = area.lock();
  if (mine) checkAreaForObjects(mine, fn, filter);
  if (!areas || !areas->map) return;
  for (const rt::String& key : areas->map->keys()) {
    rt::Ref<world::Area> other = areas->map->get(key);
    if (other && other.get() != mine.get()) checkAreaForObjects(other, fn, filter);
  }
}

// ---- looks ----

namespace {
constexpr int32_t kGrey = 0xA3A3A3;

// Attribute names read on every animation change, built once.
const rt::String kAlwaysShowArms("alwaysShowArms"), kUnderwater("underwater"), kUnequip("unequip"),
    kHideArms("hideArms"), kViewHidden("viewHidden"), kSlotAttr("slot"), kWeaponSlot("weapon"),
    kShieldSlot("shield");

bool attrIs(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name, std::string_view value) {
  return xml && xml->get(name).view() == value;
}

rt::Ref<orvexfl::IXml> itemXml(const rt::Ref<item::Item>& it) {
  return it && it->info ? it->info->xml : nullptr;
}
}  // namespace

rt::Ref<lerps::LerpSpriteBase> Player::createRenderer() {
  rt::Ref<Player> me(this);
  rt::Ref<lerps::LerpSpriteBase> r;
  if (isPlayer(true))
    r = rt::make<renderer::PlayerRenderer>(me);
  else
    r = rt::make<renderer::RemotePlayerRenderer>(me);
  r->addEventListener(rt::Atom("removedFromStage"), rt::self(this, &Player::stopSFX));
  if (equipment) equipment->init(rt::Dynamic(rt::Ref<Player>(this)));
  if (familiar) familiar->init();
  rt::Ref<Player> self(this);
  Main::runEvent(rt::String("createRenderer"), self, getXml(), rt::Dynamic(self), nullptr, nullptr, nullptr);
  return r;
}

rt::Ref<orvexfl::AutoTileBitmap> Player::makeTile() {
  if (!info) return nullptr;
  static const rt::String kHair("hair");
  rt::Ref<orvexfl::TileOffset> hair;
  if (offsets) {
    const rt::Ref<orvexfl::TileOffset>* found = offsets->find(kHair);
    hair = found ? *found : nullptr;
  }
  const bool clip = showHair != 0 && hair;
  if (clip) {
    hair->clipY = showHair;
    if (showHair == NO_HAIR) offsets->set(kHair, orvexfl::TileOffset::HIDDEN);
  }
  rt::Ref<orvexfl::AutoTileBitmap> tile;
  try {
    tile = info->makeTile(colors, offsets);
  } catch (...) {
    if (clip) {
      hair->clipY = 0;
      offsets->set(kHair, hair);
    }
    throw;
  }
  if (clip) {
    hair->clipY = 0;
    offsets->set(kHair, hair);
  }
  return tile;
}

rt::Ref<tiles::render::StaticPlayAnimation> Player::createSimpleSprite(const rt::String& name) {
  rt::Ref<orvexfl::AutoTileBitmap> tile = info ? info->makeTile(colors, offsets) : nullptr;
  auto body = rt::make<tiles::render::StaticPlayAnimation>(rt::Ref<rt::Object>(tile), getAnim(name), 15, true, nullptr,
                                                           -0.5, -0.5);
  const rt::Dynamic beard = getBeardTile();
  if (!beard.isNull()) {
    auto b = rt::make<tiles::render::StaticPlayAnimation>(beard.as<rt::Object>(), getBeardAnim(name), 15, true,
                                                          nullptr, -0.5, -0.5);
    int32_t c = kGrey;
    if (colors)
      if (const int32_t* h = colors->find(rt::String("hair"))) c = *h;
    auto ct = rt::make<platform::geom::ColorTransform>(((c >> 16) & 0xFF) / 163.0, ((c >> 8) & 0xFF) / 163.0,
                                                       (c & 0xFF) / 163.0);
    b->get_transform()->set_colorTransform(ct);
    body->addChild(b);
  }
  return body;
}

namespace {
rt::String animPrefix(const rt::Ref<orvexfl::IXml>& xml) {
  if (xml && xml->exists(rt::String("animation"))) return xml->get(rt::String("animation")) + rt::String(".");
  return rt::String("player.");
}
}  // namespace

rt::String Player::getAnim(const rt::String& name) {
  rt::Ref<orvexfl::IXml> xml = getXml();
  const rt::String key = name + rt::String("_anim");
  if (xml && xml->exists(key)) return xml->get(key);
  return animPrefix(xml) + name;
}

rt::Dynamic Player::getBeardTile() {
  if (!info || !info->hasBeard || !offsets) return rt::Dynamic();
  const rt::Ref<orvexfl::TileOffset>* found = offsets->find(rt::String("beard"));
  rt::Ref<orvexfl::TileOffset> beard = found ? *found : nullptr;
  if (!beard || beard->hidden || beard->tile.isNull()) return rt::Dynamic();
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(beard->tile);
  if (!tile) return rt::Dynamic();
  if (beard->offset != 0) return rt::Dynamic(rt::make<tiles::render::TileOffsetRenderer>(rt::Dynamic(tile), beard->offset, 0));
  return rt::Dynamic(tile);
}

rt::String Player::getBeardAnim(const rt::String& name) {
  const rt::String base = animPrefix(getXml()) + rt::String("beard.");
  auto& anims = tiles::TileAnimation::anims;
  if (anims && anims->exists(base + name)) return base + name;
  if (anims && anims->exists(base + rt::String("idle"))) return base + rt::String("idle");
  return rt::String("single");
}

int32_t Player::getArmColor() {
  rt::Ref<orvexfl::IXml> xml = getXml();
  const rt::String key = xml && xml->exists(rt::String("armColor")) ? xml->get(rt::String("armColor")) : rt::String("skin");
  if (colors)
    if (const int32_t* c = colors->find(key)) return *c;
  return kGrey;
}

bool Player::centreUnderwater() {
  const world::BaseObject* o = vehicle ? static_cast<const world::BaseObject*>(vehicle.get()) : this;
  rt::Ref<world::Area> at = rt::as<world::Area>(o->area.lock());
  if (!at) return false;
  const int32_t x = rt::floatToInt(std::floor(o->xPos / 16.0 + 0.5));
  const int32_t y = rt::floatToInt(std::floor(o->yTile / 16.0 + 0.5));
  return at->isWater(x, y);
}

int32_t Player::showArms() {
  const bool underwater = centreUnderwater();
  const rt::String* const kHands[] = {&kWeaponSlot, &kShieldSlot};
  if (attrIs(getXml(), kAlwaysShowArms, "true")) {
    int32_t result = 1;
    for (const rt::String* slot : kHands) {
      rt::Ref<item::Item> used = equipment ? equipment->getItemUsed(*slot) : nullptr;
      rt::Ref<orvexfl::IXml> x = itemXml(used);
      if (!used || !(!underwater || attrIs(x, kUnderwater, "true") || attrIs(x, kUnequip, "false"))) continue;
      if (attrIs(x, kHideArms, "true")) return 0;
      if (underwater) result = 2;
    }
    return result;
  }
  if (!underwater) {
    for (const rt::String* slot : kHands)
      if (equipment && (equipment->getItem(*slot) || equipment->getItemUsed(*slot))) return 0;
    return 1;
  }
  for (const rt::String* slot : kHands) {
    rt::Ref<orvexfl::IXml> x = itemXml(equipment ? equipment->getItemUsed(*slot) : nullptr);
    if (attrIs(x, kUnderwater, "true") || attrIs(x, kUnequip, "false")) return 0;
  }
  return 1;
}

void Player::updateSprite(const rt::Ref<rt::StringMap<int32_t>>& c, const rt::Ref<orvexfl::LayerManager::Offsets>& o) {
  colors = c;
  offsets = o;
  updateColors();
}

void Player::updateHidden() {
  bool flag = false;
  if (equipment && equipment->slot_ids)
    for (const rt::String& slot : equipment->slot_ids->items()) {
      rt::Ref<item::Item> worn = equipment->getItem(slot);
      if (!worn || !worn->info) continue;
      rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(worn->getNameStr());
      rt::Ref<orvexfl::IXml> from = mod && mod->exists(kViewHidden) ? mod : worn->info->xml;
      if (attrIs(from, kViewHidden, "true")) {
        flag = true;
        break;
      }
    }
  if (viewHiddenEq && viewHiddenEq->get().toBool() != flag) viewHiddenEq->set(rt::Dynamic(flag));
  // Silent lookup: a missing definition was reported when the area was
  // loaded or entered; joining it must not report it again.
  if (rt::Ref<world::Area> at = rt::as<world::Area>(area.lock()))
    if (attrIs(world::Generate::_get(at->id), kViewHidden, "true")) flag = true;
  if (viewHidden && viewHidden->get().toBool() != flag) viewHidden->set(rt::Dynamic(flag));
}

bool Player::isVisible(const rt::Ref<item::ItemInfo>& def, bool underwater) {
  rt::Ref<orvexfl::IXml> x = def ? def->xml : nullptr;
  if (attrIs(x, kUnequip, "false")) return true;
  if (!underwater) return true;
  const rt::String slot = x ? x->get(kSlotAttr) : rt::String();
  if (slot.view() == "weapon" || slot.view() == "shield") return attrIs(x, kUnderwater, "true");
  return !attrIs(x, kUnderwater, "false");
}

bool Player::isBack() { return !isPlayer(true); }

rt::Ref<tiles::Frame> Player::getIconFrame() { return world::Object::getFrame(rt::String("player.idle")); }

namespace {
const world::BaseObject& centreOf(const Player& p) {
  return p.vehicle ? static_cast<const world::BaseObject&>(*p.vehicle) : static_cast<const world::BaseObject&>(p);
}
}  // namespace

double Player::getVCenterX() {
  const world::BaseObject& o = centreOf(*this);
  return o.xPos + o._width / 2.0;
}

double Player::getVCenterY() {
  const world::BaseObject& o = centreOf(*this);
  return o.yTile + 16 - o._height + o._height / 2.0;
}

int32_t Player::getVTileX() { return rt::floatToInt(std::floor(centreOf(*this).xPos / 16.0 + 0.5)); }

int32_t Player::getVTileY() { return rt::floatToInt(std::floor(centreOf(*this).yTile / 16.0 + 0.5)); }

// ---- light, sounds and talk ----

int32_t Player::getLightRange() {
  static const rt::String sight("sight");
  return (info ? info->sight : 0) + statOrZero(sight);
}

rt::Ref<world::LightInfo> Player::getModLight() {
  if (!info || !info->mod_lights) return nullptr;
  const rt::Ref<world::LightInfo>* l = info->mod_lights->find(statOrZero(rt::String("light")));
  return l ? *l : nullptr;
}

void Player::playSFX(const rt::String& name) {
  if (!isPlayer(true)) return;
  stopSFX();
  const world::BaseObject* o = vehicle ? static_cast<const world::BaseObject*>(vehicle.get()) : this;
  if (!o->renderer || !o->renderer->stageRaw()) return;
  using orvexfl::adv::sound::Sound;
  const rt::String* path = !name.isNull() && Sound::sound ? Sound::sound->find(name) : nullptr;
  if (!path || path->isNull()) {
    channel = nullptr;
    return;
  }
  const double* v = Sound::sound_volume ? Sound::sound_volume->find(name) : nullptr;
  channel = orvexfl::adv::sound::SoundManager::playSFX(*path, true, v ? *v : 1.0);
}

void Player::stopSFX(const rt::Dynamic&) {
  if (!channel) return;
  rt::Ref<platform::media::SoundChannel> c = channel;
  channel = nullptr;
  c->stop();
}

void Player::beginSpeak() {
  if (info && !info->talkSfx.isNull() && orvexfl::RevealText::TEXT_SPEED > 0) playSFX(info->talkSfx);
}

void Player::endSpeak() { stopSFX(); }

void Player::playAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete, bool loop) {
  if (rt::Ref<renderer::PlayerObjectRenderer> sprite = rt::as<renderer::PlayerObjectRenderer>(renderer)) {
    sprite->playAnimation(name, onComplete);
    return;
  }
  world::Object::playAnimation(name, onComplete, loop);
}

void Player::playAnimVehicle(const rt::String& name) {
  if (!vehicle) {
    if (rt::Ref<renderer::PlayerRendererBase> sprite = rt::as<renderer::PlayerRendererBase>(renderer))
      sprite->setAnimation(name);
    return;
  }
  rt::Ref<renderer::VehicleRenderer> sprite = rt::as<renderer::VehicleRenderer>(vehicle->renderer);
  if (sprite && vehicle->getAttackInfo()) sprite->setAnimation(vehicle->getAnim(name));
}

void Player::updateMusic() {
  using orvexfl::adv::sound::Music;
  if (stormInProgress() || !area.lock() || !isPlayer(true) || !Music::current) return;
  Music::current->_update();
}

// ---- popups and the HUD ----

rt::Ref<ui::PlayerGUI> Player::getGUI() {
  rt::Ref<ui::PlayerGUI> hud = rt::as<ui::PlayerGUI>(gui);
  if (hud) return hud;
  if (storage) {
    for (const rt::String& id : storage->keys()) {
      if (storage->get(id)) continue;
      auto made = rt::make<item::Storage>(id, inventory);
      storage->set(id, made);
      dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(ADD_STORAGE, rt::Dynamic(made)));
    }
    for (const rt::String& id : storage->keys())
      if (rt::Ref<item::Storage> s = storage->get(id)) s->update();
  }
  hud = rt::make<ui::PlayerGUI>(rt::Ref<rt::Object>(this));
  gui = hud;
  return hud;
}

void Player::refreshGUI() {
  if (rt::Ref<ui::GUI> hud = rt::as<ui::GUI>(gui))
    if (!ui::GUI::instance) hud->init();
}

void Player::destroyGUI() {
  if (rt::Ref<ui::GUI> hud = rt::as<ui::GUI>(gui)) hud->destroy();
}

void Player::playItemSound() {
  using orvexfl::adv::sound::Sound;
  static const rt::String kItem("item");
  const rt::String* path = Sound::sound ? Sound::sound->find(kItem) : nullptr;
  if (!path || path->isNull()) return;
  const double* v = Sound::sound_volume ? Sound::sound_volume->find(kItem) : nullptr;
  orvexfl::adv::sound::SoundManager::playSFX(*path, false, v ? *v : 1.0);
}

rt::Ref<ui::ItemPopup> Player::itemPopup(const rt::Ref<item::ItemInfo>& def, int32_t count, const rt::String& name,
                                         bool sound) {
  if (!isPlayer(true)) return nullptr;
  const rt::Dynamic shown = name.isNull() ? rt::Dynamic(def) : rt::Dynamic(rt::make<item::Item>(def, 0, name));
  auto popup = rt::make<ui::ItemPopup>(shown, count);
  if (sound) playItemSound();
  return popup;
}

rt::Ref<ui::ItemPopup> Player::multiItemPopup(const rt::Ref<rt::Array<rt::Ref<item::ItemCt>>>& items, bool sound) {
  if (!isPlayer(true) || !items) return nullptr;
  rt::Ref<ui::ItemPopup> last = ui::MultiItemPopup::show(rt::Dynamic(items), items->length());
  if (sound) playItemSound();
  return last;
}

void Player::showOptions() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!app || !app->container) return;
  auto menu = rt::make<ui::Options>(rt::Ref<rt::Object>(app->container), true);
  app->container->addDisplay(menu, 2, false);
}

// ==== end surroundings ====

// ==== items ====

namespace {

// The ids of an item operation go through the registry's lookup, which
// reports a non-empty unknown id ("No Item found: ") and gives null.
rt::Ref<item::ItemInfo> lookUp(const rt::String& id) { return item::ItemInfo::get(id); }

// Plays a registered sound id once at its registered volume (1 without
// one); nothing for an id without a file.
void playRegistered(const char* id) {
  using orvexfl::adv::sound::Sound;
  const rt::String key(id);
  const rt::String* path = Sound::sound ? Sound::sound->find(key) : nullptr;
  if (!path || path->isNull()) return;
  const double* v = Sound::sound_volume ? Sound::sound_volume->find(key) : nullptr;
  orvexfl::adv::sound::SoundManager::playSFX(*path, false, v ? *v : 1.0);
}

// The text before the first "&" of a custom name when that "&" is not its
// first character (the parameter text), else null.
rt::String parameterText(const rt::String& name) {
  if (name.isNull()) return rt::String();
  const std::string_view v = name.view();
  const size_t amp = v.find('&');
  if (amp == std::string_view::npos || amp == 0) return rt::String();
  return rt::String(std::string(v.substr(0, amp)));
}

std::vector<std::string> splitAt(std::string_view text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

rt::Dynamic Player::getWatchInventory() { return rt::Dynamic(inventory); }

rt::Dynamic Player::getCurrentInventory() { return currentInventory(); }

rt::Ref<item::BaseInventory> Player::getInv(bool useStorehouse) {
  if (vehicle && vehicle->fullInventory) return vehicle->fullInventory;
  rt::Ref<item::BaseInventory> base = useStorehouse && storehouseInventory
                                          ? rt::Ref<item::BaseInventory>(storehouseInventory)
                                          : rt::Ref<item::BaseInventory>(inventory);
  rt::Ref<world::Area> at = rt::as<world::Area>(area.lock());
  if (!at) return base;
  // Containers within 3 tiles of the player's bounds are in reach.
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  const double m = 3.0 * tiles::Tile::SIZE;
  auto reach = rt::make<platform::geom::Rectangle>(b->x - m, b->y - m, b->width + 2 * m, b->height + 2 * m);
  rt::Ref<item::BaseInventory> joined = at->getInventory(reach, base);
  return joined ? joined : base;
}

void Player::addItem(const rt::String& id, int32_t count) {
  if (rt::Ref<item::ItemInfo> def = lookUp(id)) addItems(def, count);
}

bool Player::pickupWeightCheck() {
  // Riding skips the check unless the vehicle is a drone.
  if (!vehicle) return true;
  rt::Ref<orvexfl::IXml> x = vehicle->info ? vehicle->info->xml : nullptr;
  return x && x->get(rt::String("drone")) == rt::String("true");
}

rt::Ref<ui::ItemPopup> Player::addItems(const rt::Ref<item::ItemInfo>& def, int32_t count, int32_t value,
                                        const rt::String& name, bool sound, bool useStorehouse) {
  if (!def || def->id.isNull()) return nullptr;
  if (count > 0) checkSeenItem(def);
  rt::Ref<item::BaseInventory> target;
  if (useStorehouse && storehouseInventory) target = storehouseInventory;
  else if (vehicle && vehicle->fullInventory) target = vehicle->fullInventory;
  else target = inventory;
  const bool changed = target && target->addItems(def, count, value, name);
  if (!isPlayer(true)) return nullptr;
  // A removal the inventory refused took nothing: nothing to show or hear.
  if (!changed && count < 0) return nullptr;
  rt::Ref<ui::ItemPopup> popup = itemPopup(def, count, name, sound);
  if (pickupWeightCheck()) weightCheck(0);
  return popup;
}

rt::Ref<ui::ItemPopup> Player::addMultiItems(const rt::Ref<rt::Array<rt::Ref<item::ItemCt>>>& stacks, bool sound) {
  rt::Ref<item::BaseInventory> target =
      vehicle && vehicle->fullInventory ? rt::Ref<item::BaseInventory>(vehicle->fullInventory)
                                        : rt::Ref<item::BaseInventory>(inventory);
  if (stacks)
    for (const rt::Ref<item::ItemCt>& s : stacks->items())
      if (s && s->item) target->addItems(s->item, s->count);
  if (!isPlayer(true)) return nullptr;
  rt::Ref<ui::ItemPopup> popup = multiItemPopup(stacks, sound);
  if (pickupWeightCheck()) weightCheck(0);
  return popup;
}

rt::Ref<ui::ItemPopup> Player::addLoot(const rt::Dynamic& loot) {
  if (loot.isNull()) return nullptr;
  auto stacks = rt::make<rt::Array<rt::Ref<item::ItemCt>>>();
  while (orvex::common::iteratorHasNext(loot))
    if (rt::Ref<item::ItemCt> s = orvex::common::iteratorNext(loot).as<item::ItemCt>()) stacks->push(s);
  return addMultiItems(stacks);
}

rt::Ref<ui::ItemPopup> Player::_addMultipleItems(const rt::Dynamic& list) {
  rt::Ref<rt::DynArray> pairs = list.as<rt::DynArray>();
  if (!pairs) return nullptr;
  auto stacks = rt::make<rt::Array<rt::Ref<item::ItemCt>>>();
  for (int32_t i = 0; i + 1 < pairs->length(); i += 2) {
    const rt::Dynamic idValue = pairs->get(i);
    const rt::String id = idValue.isNull() ? rt::String() : rt::Std::string(idValue);
    rt::Ref<item::ItemInfo> def = lookUp(id);
    if (!def) continue;
    const rt::Dynamic n = pairs->get(i + 1);
    stacks->push(rt::make<item::ItemCt>(def, n.isNull() ? 0 : n.toInt()));
  }
  if (stacks->length() == 0) return nullptr;
  return addMultiItems(stacks);
}

int32_t Player::getItemCount(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return 0;
  rt::Ref<item::BaseInventory> inv = currentInventory().as<item::BaseInventory>();
  return inv ? inv->getItemCount(def) : 0;
}

int32_t Player::getItemCountIncEquipment(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return 0;
  rt::Ref<item::BaseInventory> inv = currentInventory().as<item::BaseInventory>();
  return (inv ? inv->getItemCount(def) : 0) + (equipment && equipment->isEquipped(def) ? 1 : 0);
}

int32_t Player::getItemCountStorehouse(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  return def && storehouseInventory ? storehouseInventory->getItemCount(def) : 0;
}

bool Player::hasItem(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return false;
  rt::Ref<item::BaseInventory> inv = currentInventory().as<item::BaseInventory>();
  if (inv && inv->getItemCount(def) > 0) return true;
  if (equipment && equipment->isEquipped(def)) return true;
  return vanity && vanity->isEquipped(def);
}

bool Player::hasItemStorehouse(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return false;
  if (storehouseInventory && storehouseInventory->getItemCount(def) > 0) return true;
  if (vehicle && vehicle->inventory && vehicle->inventory->getItemCount(def) > 0) return true;
  if (equipment && equipment->isEquipped(def)) return true;
  return vanity && vanity->isEquipped(def);
}

bool Player::hasItemType(const rt::String& type) {
  rt::Ref<item::ItemCategory> category;
  if (type == rt::String("none")) category = item::ItemCategory::none;
  else if (!type.isNull() && item::ItemCategory::types) category = item::ItemCategory::types->get(type);
  if (!category) category = item::ItemCategory::default_type;
  rt::Ref<rt::Function> filter = rt::fn([category](rt::Ref<item::ItemInfo> def) {
    return item::Inventory::filterType(category, def);
  });
  rt::Ref<item::_Inventory::ItemIterator> it = inventory->getItems(filter);
  return it && it->hasNext();
}

void Player::setItemCount(const rt::String& id, int32_t count) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return;
  rt::Ref<item::BaseInventory> inv = currentInventory().as<item::BaseInventory>();
  if (!inv) return;
  const int32_t delta = count - inv->getItemCount(def);
  if (delta != 0) inv->addItems(def, delta);
}

void Player::drop(const rt::Ref<item::ItemValueCt>& stack, int32_t count) {
  if (!stack || !stack->item) return;
  // A removal the inventory refused dropped nothing: no sound either.
  if (inventory->addItems(stack->item, -count, stack->value, stack->name) && isPlayer(true)) playRegistered("drop");
}

bool Player::includeCost() {
  rt::Ref<item::Storage> coins = getStorage(rt::String("coins"));
  return coins && coins->cached_max_value > 0;
}

double Player::getSalePercent() {
  // A negative stat would make the exponent grow past 1 (or divide by 0 at
  // -2): it counts as no bargaining at all.
  const int32_t b = std::max(0, statOrZero(rt::String("bargaining")));
  return std::pow(0.7, 2.0 / (b + 2.0));
}

void Player::checkSeenItem(const rt::Ref<item::ItemInfo>& def) {
  if (!def || def->type == item::ItemCategory::none || !seen_items) return;
  if (seen_items->exists(def->id)) return;
  rt::Ref<orvexfl::IXml> xml = getXml();
  if (xml && xml->get(rt::String("foundItemPopup")) == rt::String("true") && ITEM_DISCOVER && isPlayer(true))
    rt::make<ui::ItemFound>(def);
  seen_items->set(def->id, true);
}

bool Player::hasSeenItem(const rt::String& id) { return seen_items && !id.isNull() && seen_items->exists(id); }

void Player::setSeenItem(const rt::String& id) {
  if (!seen_items || id.isNull()) return;
  seen_items->set(id, true);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(SEEN_ITEM, rt::Dynamic(id)));
}

bool Player::isItemSticky(const rt::String& id) { return stickyItems && !id.isNull() && stickyItems->exists(id); }

void Player::setItemSticky(const rt::String& id, bool sticky) {
  if (id.isNull()) return;
  if (!stickyItems) stickyItems = rt::make<rt::StringMap<bool>>();
  if (sticky == stickyItems->exists(id)) return;
  if (sticky) stickyItems->set(id, true);
  else stickyItems->remove(id);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(STICKY_CHANGED, rt::Dynamic(id)));
}

rt::Dynamic Player::getWeight() { return rt::Dynamic(inventory ? inventory->getWeight() : 0); }

int32_t Player::getOverweight(int32_t extra) {
  const int64_t over = static_cast<int64_t>(inventory ? inventory->getWeight() : 0) + extra -
                       (capacity ? capacity->get().toInt() : 0);
  return static_cast<int32_t>(std::clamp<int64_t>(over, 0, INT32_MAX));
}

void Player::weightCheck(int32_t extra) {
  if (!isPlayer(true)) return;
  const int64_t carried = static_cast<int64_t>(inventory ? inventory->getWeight() : 0) + extra;
  if ((capacity ? capacity->get().toInt() : 0) >= carried) return;
  rt::make<orvexfl::ui::Popup>(128, 52, 0, Lang::getText(rt::String("warning"), rt::String("weight")), kWarningColor);
  // The in-world sprite flashes orange for 30 frames.
  if (rt::Ref<renderer::PlayerObjectRenderer> r = rt::as<renderer::PlayerObjectRenderer>(renderer))
    r->flash(0xFF9933, 30);
}

void Player::updateWeight() {
  // A walking sprite restarts its walk so its pace follows the new weight,
  // from the body frame it had reached.
  rt::Ref<renderer::PlayerObjectRenderer> r = rt::as<renderer::PlayerObjectRenderer>(renderer);
  if (!r || r->anim_id != rt::String("walk")) return;
  rt::Ref<renderer::_PlayerRendererBase::PlayerSprite> body = r->sprite;
  const double frame = body && body->sprite ? body->sprite->frame : 0;
  r->playWalk(true);
  if (body) body->setFrame(frame, true);
}

rt::String Player::itemToHotkey(const rt::Ref<item::Item>& it) {
  if (!it || !it->info) return rt::String();
  const rt::String params = parameterText(it->getCustomName());
  if (params.isNull()) return it->info->id;
  return rt::String(it->info->id.std() + "|" + params.std());
}

rt::Ref<item::Item> Player::hotkeyToItem(const rt::String& text) {
  if (text.isNull() || !item::ItemInfo::items) return nullptr;
  const std::string_view v = text.view();
  const size_t bar = v.find('|');
  const rt::String id = bar == std::string_view::npos ? text : rt::String(std::string(v.substr(0, bar)));
  // The registry is read directly: a hotkey naming a removed item decodes
  // to nothing, silently.
  const rt::Ref<item::ItemInfo>* def = item::ItemInfo::items->find(id);
  if (!def || !*def) return nullptr;
  if (bar == std::string_view::npos) return (*def)->asItem(0);
  return (*def)->asItem(0, rt::String(std::string(v.substr(bar + 1)) + "&"));
}

bool Player::validHotkey(int32_t index) {
  if (index >= 0 && index <= MAX_HOTKEY) return true;
  RT_TRACE(rt::Dynamic(rt::String("Hotkey index out of range: " + std::to_string(index))));
  return false;
}

void Player::storeHotkey(int32_t index, const rt::String& text) {
  if (!hotkeys) hotkeys = rt::make<rt::Array<rt::String>>();
  while (hotkeys->length() <= index) hotkeys->push(rt::String());
  hotkeys->set(index, text);
  dispatchEvent(rt::make<orvexfl::events::IntEvent>(HOTKEY_CHANGED, index));
}

void Player::setHotkey(int32_t index, const rt::Ref<item::Item>& it) {
  if (!validHotkey(index)) return;
  const rt::String code = itemToHotkey(it);
  const int32_t before = hotkeys ? hotkeys->length() : 0;
  const rt::String current = index < before ? hotkeys->get(index) : rt::String();
  if (current != code) storeHotkey(index, code);
  if (code.isNull()) return;
  // An item (or outfit) sits in one slot only.
  for (int32_t i = 0; i < before; ++i)
    if (i != index && hotkeys->get(i) == code) storeHotkey(i, rt::String());
}

void Player::_setHotkey(int32_t index, const rt::String& text) {
  if (!validHotkey(index)) return;
  const rt::String current = hotkeys && index < hotkeys->length() ? hotkeys->get(index) : rt::String();
  if (current != text) storeHotkey(index, text);
}

rt::Ref<rt::Array<rt::Ref<item::Item>>> Player::getHotkey(int32_t index) {
  if (!hotkeys || index < 0 || index >= hotkeys->length()) return nullptr;
  const rt::String text = hotkeys->get(index);
  if (text.isNull()) return nullptr;
  auto items = rt::make<rt::Array<rt::Ref<item::Item>>>();
  for (const std::string& part : splitAt(text.view(), '&'))
    if (rt::Ref<item::Item> it = hotkeyToItem(rt::String(part))) items->push(it);
  return items;
}

rt::String Player::getReplacedSlots(const rt::Ref<item::ItemInfo>& def, const rt::String& text) {
  if (!def || !equipment) return text;
  const rt::String slot = def->xml ? def->xml->get(rt::String("slot")) : rt::String();
  if (!equipment->canEquip(rt::Dynamic(rt::Ref<Player>(this)), slot, def)) return text;
  rt::String out = text;
  auto visit = [&](const rt::String& s) {
    const rt::String code = itemToHotkey(equipment->getItemUsed(s));
    // Present already, also inside a longer code.
    if (code.isNull() || (!out.isNull() && out.view().find(code.view()) != std::string_view::npos)) return;
    out = out.isNull() ? code : rt::String(code.std() + "&" + out.std());
  };
  visit(slot);
  if (def->slots)
    for (const rt::String& s : def->slots->items()) visit(s);
  return out;
}

rt::Dynamic Player::useHotkey(int32_t index) {
  if (!hotkeys || index < 0 || index >= hotkeys->length()) return rt::Dynamic(false);
  const rt::String text = hotkeys->get(index);
  if (text.isNull()) return rt::Dynamic(false);
  rt::Ref<Player> self(this);
  // The held item matching a decoded one: the highest value among those
  // whose custom name starts with the decoded parameters.
  auto held = [&](const rt::Ref<item::Item>& decoded) -> rt::Ref<item::Item> {
    const rt::String prefix = decoded->getCustomName();
    return inventory->selectMaxValue(decoded->info, prefix);
  };
  auto switchTo = [&](const rt::String& replaced) {
    if (replaced.isNull() || !HOTKEY_SWITCH) return;
    if (hotkeys->length() > index && hotkeys->get(index) != replaced) storeHotkey(index, replaced);
  };
  if (text.view().find('&') == std::string_view::npos) {
    rt::Ref<item::Item> decoded = hotkeyToItem(text);
    if (!decoded) return rt::Dynamic(false);
    rt::Ref<item::Item> it = held(decoded);
    if (!it) return rt::Dynamic(false);
    if (vehicle) {
      rt::Ref<world::VehicleInfo> vi = vehicle->vinfo;
      const int32_t* r = vi && vi->repairMap ? vi->repairMap->find(it->info->id) : nullptr;
      const int32_t* f = vi && vi->fuelMap ? vi->fuelMap->find(it->info->id) : nullptr;
      const int32_t repair = r ? *r : 0, fuel = f ? *f : 0;
      const rt::String custom = it->getCustomName();
      if (vehicle->health < vehicle->getMaxHealth() && repair > 0) {
        if (inventory->addItems(it->info, -1, it->value, custom)) {
          rt::Ref<orvexfl::IXml> vx = vi->xml;
          rt::String sfx = vx ? vx->get(rt::String("repair_sfx")) : rt::String();
          if (sfx.isNull()) sfx = rt::String("workshop");
          vehicle->playSound(sfx, false);
          // The vehicle keeps its own health; a repair never lifts it past the maximum.
          vehicle->health = std::min(vehicle->getMaxHealth(), vehicle->health + repair);
          return rt::Dynamic(true);
        }
      }
      if (vi && vi->fuel > 0 && vehicle->burnsFuel() && vehicle->fuel < vi->fuel && fuel >= 1) {
        if (inventory->addItems(it->info, -1, it->value, custom)) {
          vehicle->playFuelSFX();
          vehicle->addFuel(fuel);
          return rt::Dynamic(true);
        }
      }
      if (repair > 0 || fuel > 0) return rt::Dynamic(false);
    }
    rt::Ref<item::Use> use =
        it->info->getFirstAction(self, it->value, it->getCustomName(), rt::Dynamic(), rt::Dynamic());
    if (!use) return rt::Dynamic(false);
    rt::String replaced;
    if (use->action && use->action->id == rt::String("equip")) replaced = getReplacedSlots(it->info, rt::String());
    const rt::Dynamic result(use->use());
    switchTo(replaced);
    return result;
  }
  rt::String replaced;
  bool equipped = false;
  for (const std::string& part : splitAt(text.view(), '&')) {
    rt::Ref<item::Item> decoded = hotkeyToItem(rt::String(part));
    if (!decoded) continue;
    replaced = getReplacedSlots(decoded->info, replaced);
    if (rt::Ref<item::Item> it = held(decoded)) {
      equipment->equip(it, rt::Dynamic(self));
      equipped = true;
    }
  }
  switchTo(replaced);
  return rt::Dynamic(equipped);
}

rt::Dynamic Player::selectItem(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = lookUp(id);
  if (!def) return rt::Dynamic();
  if (equipment && equipment->isEquipped(def)) {
    const rt::String slot = def->xml ? def->xml->get(rt::String("slot")) : rt::String();
    return rt::Dynamic(rt::make<item::EquipmentSlot>(rt::Dynamic(rt::Ref<Player>(this)), slot));
  }
  rt::Ref<item::Item> it = inventory->selectItem(def, 0, rt::String());
  if (!it) return rt::Dynamic();
  return rt::Dynamic(rt::make<item::InventoryValue>(it));
}

// ==== end items ====

// ==== equip ====

namespace {
rt::String equipAttr(const rt::Ref<item::ItemInfo>& def, const char* name) {
  return def && def->xml ? def->xml->get(rt::String(name)) : rt::String();
}
rt::String equipCustomName(const rt::Ref<item::Item>& it) { return it ? it->getCustomName() : rt::String(); }
// The modifier element of an item instance, or null.
rt::Ref<orvexfl::IXml> equipModifier(const rt::Ref<item::Item>& it) {
  const rt::String t = equipCustomName(it);
  return t.isNull() ? nullptr : item::ItemInfo::getMod(t);
}
int32_t equipStat(const rt::Ref<item::Item>& it, int32_t base, const char* name) {
  // Without a custom name there is no modifier: the base stands.
  const rt::String custom = equipCustomName(it);
  if (custom.isNull()) return base;
  return item::Equipment::get(base, custom, rt::String(name));
}
}  // namespace

// ---- tool choice ----

namespace {

// Hands every equipment candidate of p to `visit`: the worn items in slot
// order, then the equipment in the inventory, one item per value, in the
// inventory's order. Every value of a stack shares its definition, so
// stacks of other things are passed over whole without making items.
// `visit` must leave the equipment and the inventory as they are.
template <class Visit>
void visitEquipmentCandidates(Player& p, Visit&& visit) {
  if (p.equipment && p.equipment->slot_ids)
    for (const rt::String& slot : p.equipment->slot_ids->items())
      if (rt::Ref<item::Item> worn = p.equipment->getItem(slot); worn && Player::isEquip(worn->info)) visit(worn);
  if (p.inventory && p.inventory->items)
    for (const auto& entry : *p.inventory->items) {
      const rt::Ref<item::ItemData>& stack = entry.value;
      if (!stack || stack->count < 1 || !Player::isEquip(stack->item)) continue;
      for (auto values = stack->getItemValues(); values->hasNext();)
        if (rt::Ref<item::ItemValueCt> e = values->next()) visit(rt::make<item::Item>(e->item, e->value, e->name));
    }
}

}  // namespace

std::vector<rt::Ref<item::Item>> Player::equipmentCandidates() {
  std::vector<rt::Ref<item::Item>> out;
  visitEquipmentCandidates(*this, [&](const rt::Ref<item::Item>& c) { out.push_back(c); });
  return out;
}

rt::Ref<item::Item> Player::lockedTool(const rt::String& slot) {
  if (!equipment || !equipment->checkUnequip) return nullptr;
  rt::Ref<item::Item> used = equipment->getItemUsed(slot);
  if (!used || equipAttr(used->info, "unequip") != kFalse) return nullptr;
  return used;
}

int32_t Player::getMine() {
  rt::Ref<item::Item> used = equipment ? equipment->getItemUsed(rt::String("pickaxe")) : nullptr;
  rt::Ref<item::Equipment> e = asEquipment(used);
  if (!used || !used->info) return 0;
  return equipStat(used, e ? e->mine : 0, "mine");
}

rt::Dynamic Player::getPickaxe() {
  static const rt::String slot("pickaxe");
  if (rt::Ref<item::Item> locked = lockedTool(slot)) {
    rt::Ref<item::Equipment> e = asEquipment(locked);
    return e && equipStat(locked, e->mine, "mine") > 0 ? rt::Dynamic(locked) : rt::Dynamic();
  }
  rt::Ref<item::Item> best;
  int32_t bestMine = 0;
  visitEquipmentCandidates(*this, [&](const rt::Ref<item::Item>& c) {
    const int32_t m = equipStat(c, asEquipment(c)->mine, "mine");
    if (m < 1 || equipAttr(c->info, "slot") != slot) return;
    if (!best || m > bestMine) best = c, bestMine = m;
  });
  return best ? rt::Dynamic(best) : rt::Dynamic();
}

double Player::getBreakPower(const rt::Ref<item::Equipment>& pickaxe, bool useFamiliar) {
  const double power = (pickaxe ? pickaxe->breakPower : 0) + statOrZero(rt::String("mine_speed"));
  if (useFamiliar && familiar) {
    // The summoned familiar (the handler's `familiar`, null when none) is
    // told that its mining boost was used; the power itself is unchanged.
    const rt::Dynamic summoned = rt::Reflect::field(rt::Dynamic(familiar), rt::Atom("familiar"));
    if (!summoned.isNull()) rt::Reflect::callField(summoned, rt::Atom("useBreakPower"), {});
  }
  return power;
}

rt::Ref<item::Item> Player::getFishingRod() {
  static const rt::String slot("weapon");
  if (lockedTool(slot)) {
    rt::Ref<item::Item> held = equipment->getItem(slot);
    rt::Ref<item::Equipment> e = asEquipment(held);
    return e && equipStat(held, e->fishing, "fishing") > 0 ? held : nullptr;
  }
  rt::Ref<item::Item> best;
  int32_t bestFishing = 0;
  visitEquipmentCandidates(*this, [&](const rt::Ref<item::Item>& c) {
    const int32_t f = equipStat(c, asEquipment(c)->fishing, "fishing");
    if (f < 1 || equipAttr(c->info, "slot") != slot || (best && f <= bestFishing)) return;
    if (canUseEquipment(c)) best = c, bestFishing = f;
  });
  return best;
}

rt::Ref<item::Item> Player::getMeleeWeapon(const rt::Ref<rt::Object>& target) {
  const rt::String slot("weapon");
  auto sortPower = [&](const rt::Ref<item::Item>& c) {
    rt::Ref<item::Equipment> e = asEquipment(c);
    const rt::String t = equipCustomName(c);
    return getSortAttackPower(target, equipStat(c, e->attack, "attack"), equipStat(c, e->cut, "cut"),
                              equipStat(c, e->spirit, "spirit"), e->_getElement(t), true, t);
  };
  if (lockedTool(slot)) {
    rt::Ref<item::Item> held = equipment->getItem(slot);
    rt::Ref<item::Equipment> e = asEquipment(held);
    if (!e || equipStat(held, e->range, "range") != 0 || !canUseEquipment(held)) return nullptr;
    return sortPower(held) > 0 ? held : nullptr;
  }
  rt::Ref<item::Item> best;
  double bestScore = 0;
  for (const rt::Ref<item::Item>& c : equipmentCandidates()) {
    rt::Ref<item::Equipment> e = asEquipment(c);
    if (equipStat(c, e->range, "range") != 0 || equipAttr(c->info, "slot") != slot ||
        !e->hasActionId(rt::String("equip")) || !canUseEquipment(c))
      continue;
    double score = sortPower(c);
    // A weapon that drains its wielder ranks far below one that does not.
    // Read from the first "projectile" child when there is one.
    rt::String steal;
    if (e->xml) {
      rt::Dynamic it = e->xml->elementsNamed(rt::String("projectile"));
      if (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
        const rt::Dynamic v = rt::Reflect::callField(rt::Reflect::callField(it, rt::Atom("next"), {}),
                                                     rt::Atom("get"), {rt::Dynamic(rt::String("hpSteal"))});
        if (!v.isNull()) steal = v.toString();
      } else {
        steal = e->xml->get(rt::String("hpSteal"));
      }
    }
    if (!steal.isNull() && rt::Std::parseFloat(steal) < 0) score *= 0.03125;
    if (score > bestScore) best = c, bestScore = score;
  }
  return best;
}

int32_t Player::getSortAttackPower(const rt::Ref<rt::Object>& target, int32_t attack, int32_t cut, int32_t spirit,
                                   const rt::Ref<world::Element>& element, bool flag, const rt::String& customName) {
  if (!customName.isNull() && !item::ItemInfo::getParameter(customName, rt::String("u")).isNull()) return 0;
  rt::Ref<world::Object> o = rt::as<world::Object>(target);
  if (!o) return 0;
  const int32_t p = o->attackPower(rt::Dynamic(attack), rt::Dynamic(cut), rt::Dynamic(spirit), rt::Dynamic(element),
                                   rt::Dynamic(flag));
  if (p == 0) return 0;
  rt::Ref<world::Element> d = o->getDefenseElement();
  if (element && d && p >= 1) {
    if (element->criticalId(d->id)) return p + 1;
    if (d->resistsId(element->id)) return std::max(p - 1, 0);
  }
  return std::max(p, 0);
}

rt::String Player::warningLabel(const rt::Ref<item::ItemInfo>& info, const rt::String& customName) {
  if (!info) return rt::String();
  auto shown = rt::make<item::ItemMutable>(info->getName(), customName);
  return rt::String("[color=ff2222]") + item::Item::getIconDisplay(info, customName) + rt::String(" ") +
         shown->get().toString() + rt::String("[/color]");
}

rt::Ref<item::Item> Player::getUseItem(const rt::Ref<item::Item>& it, bool warn) {
  if (!it) return nullptr;
  const rt::String t = equipCustomName(it);
  const rt::String id = t.isNull() ? rt::String() : item::ItemInfo::getParameter(t, rt::String("u"));
  rt::Ref<item::ItemInfo> needed = id.isNull() ? nullptr : item::ItemInfo::get(id);
  if (!needed) return it;
  rt::Ref<item::Item> result;
  if (equipment && equipment->isEquipped(needed)) {
    const rt::String slot = equipAttr(needed, "slot");
    result = slot.isNull() ? nullptr : equipment->getItem(slot);
  } else if (inventory) {
    result = inventory->selectItem(needed, -1, rt::String());
  }
  if (!result && warn) {
    auto vars = rt::make<rt::StringMap<rt::Dynamic>>();
    vars->set(rt::String("{weapon}"), rt::Dynamic(warningLabel(it->info, t)));
    vars->set(rt::String("{item}"), rt::Dynamic(warningLabel(needed, rt::String())));
    showWarning(rt::Dynamic(rt::make<orvex::common::mutables::MutableTemplateStatic>(
        Lang::getText(rt::String("warning"), rt::String("use_missing")), vars)));
  }
  return result;
}

// ---- equipment and vanity changes ----

void Player::changeEquipment(const rt::Dynamic& slotId, const rt::Dynamic&) {
  const rt::String slot = slotId.isNull() ? rt::String() : slotId.toString();
  int32_t depth = info ? info->max_depth : 0;
  int32_t hair = SHOW_HAIR, oxy = 0;
  bool view = false;
  if (equipment && equipment->slot_ids)
    for (const rt::String& s : equipment->slot_ids->items()) {
      rt::Ref<item::Item> worn = equipment->getItem(s);
      if (!worn || !worn->info) continue;
      const rt::Ref<item::ItemInfo>& def = worn->info;
      if (!hasVanity(def, equipAttr(def, "slot"))) hair = parseShowHair(equipAttr(def, "hair"), hair);
      rt::Ref<orvexfl::IXml> mod = equipModifier(worn);
      if (rt::Ref<item::Equipment> e = rt::as<item::Equipment>(def)) oxy += e->_getOxygen(equipCustomName(worn));
      const rt::String v = mod && mod->exists(rt::String("viewHidden")) ? mod->get(rt::String("viewHidden"))
                                                                         : equipAttr(def, "viewHidden");
      if (v == kTrue) view = true;
      if (const rt::String d = equipAttr(def, "max_depth"); !d.isNull())
        depth = std::max(depth, rt::parseInt(d.view()).value_or(0));
    }
  if (vanity && vanity->slot_ids)
    for (const rt::String& s : vanity->slot_ids->items())
      if (rt::Ref<item::Item> worn = vanity->getItem(s)) hair = parseShowHair(equipAttr(worn->info, "hair"), hair);
  if (max_depth) max_depth->set(rt::Dynamic(depth));
  if (hair != showHair) {
    showHair = hair;
    updateColors();
  }
  if (viewHiddenEq && viewHiddenEq->get().toBool() != view) viewHiddenEq->set(rt::Dynamic(view));
  if (rt::Ref<world::Area> a = getArea()) {
    rt::Ref<orvexfl::IXml> def = areaDefinition(a->id);
    if (def && def->get(rt::String("viewHidden")) == kTrue) view = true;
  }
  if (viewHidden && viewHidden->get().toBool() != view) {
    viewHidden->set(rt::Dynamic(view));
    onPositionChanged();
  }
  if (!slot.isNull()) {
    rt::Ref<item::Item> newItem = equipment ? equipment->getItem(slot) : nullptr;
    if (hidden && !hidden->get().isNull() && hidden->get().toString() == slot) hidden->set(rt::Dynamic());
    if (slot.view() == "shield" && shield) {
      rt::Ref<item::Item> held = shield->get().as<item::Item>();
      if (held && held.get() != newItem.get()) shield->set(rt::Dynamic());
    }
  }
  updateFlight();
  if (getArea())
    if (rt::Ref<renderer::PlayerObjectRenderer> sprite = rt::as<renderer::PlayerObjectRenderer>(renderer))
      sprite->equipmentChanged();
  update_weight();
  if (info) info->runEvent(rt::Ref<rt::Object>(this), rt::String("changeEquip"),
                           slot.isNull() ? rt::Dynamic(info) : rt::Dynamic(slot), nullptr, nullptr);
  if (eq_oxygen && eq_oxygen->get().toInt() != oxy) {
    eq_oxygen->set(rt::Dynamic(oxy));
    updateMaxOxygen(rt::Dynamic());
  }
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_EQUIP, slotId));
}

void Player::changeEqState(const rt::Dynamic& slotId, const rt::Dynamic&) {
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_EQ_STATE, slotId));
}

void Player::change_equipment_vanity(const rt::Dynamic& slotId, const rt::Dynamic&) {
  // A burst of vanity changes settles the look once, on the stage's next
  // frame (which runs while the world is paused too).
  if (!vanityFrameListener_) vanityFrameListener_ = rt::self(this, &Player::change_vanity);
  if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
    stage->addEventListener(rt::Event::ENTER_FRAME, vanityFrameListener_);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_VANITY, slotId));
}

void Player::change_vanity(const rt::Dynamic&) {
  if (vanityFrameListener_)
    if (rt::Ref<platform::display::Stage> stage = platform::Lib::stage())
      stage->removeEventListener(rt::Event::ENTER_FRAME, vanityFrameListener_);
  const int32_t h = getShowHair(true);
  if (h != showHair) {
    showHair = h;
    updateColors();
  }
}

void Player::equipItem(const rt::String& id, bool onlyIfEmpty) {
  rt::Ref<item::ItemInfo> def = item::ItemInfo::get(id);
  if (!def || !equipment) return;
  rt::Ref<item::BaseInventory> stock = currentInventory().as<item::BaseInventory>();
  rt::Ref<item::ItemData> stack = stock ? stock->getItem(def) : nullptr;
  if (!stack || stack->count == 0) return;
  const rt::String slot = equipAttr(def, "slot");
  if (slot.isNull() || !equipment->get(slot)) return;
  if (onlyIfEmpty && equipment->getItem(slot)) return;
  // The item comes from the player's own inventory, also while riding.
  rt::Ref<item::Item> one = inventory ? inventory->selectItem(def, -1, rt::String()) : nullptr;
  if (one) equipment->equip(one, rt::Dynamic(rt::Ref<Player>(this)));
}

bool Player::isEquipped(const rt::String& id) {
  rt::Ref<item::ItemInfo> def = item::ItemInfo::get(id);
  return def && equipment && equipment->isEquipped(def);
}

void Player::noEquip(const rt::Ref<item::Item>& it) {
  auto vars = rt::make<rt::StringMap<rt::Dynamic>>();
  if (it) vars->set(rt::String("{item}"), rt::Dynamic(warningLabel(it->info, equipCustomName(it))));
  showWarning(rt::Dynamic(rt::make<orvex::common::mutables::MutableTemplateStatic>(
      Lang::getText(rt::String("warning"), rt::String("no_equip")), vars)));
}

rt::Dynamic Player::_getEquipment() {
  auto list = rt::make<rt::DynArray>();
  for (const rt::Ref<item::Item>& c : equipmentCandidates()) list->push(rt::Dynamic(c));
  return rt::Reflect::iterator(rt::Dynamic(list));
}

rt::Ref<item::Equipment> Player::asEquipment(const rt::Ref<item::Item>& it) {
  return it ? rt::as<item::Equipment>(it->info) : nullptr;
}

// ---- using equipment ----

int32_t Player::applyEfficiency(int32_t cost, const rt::String& customName) {
  rt::Ref<orvexfl::IXml> mod = customName.isNull() ? nullptr : item::ItemInfo::getMod(customName);
  const rt::String text = mod ? mod->get(rt::String("efficiency")) : rt::String();
  if (text.isNull()) return cost;
  const double e = rt::Std::parseFloat(text);
  // Only a finite efficiency above 0 divides: 0, negative, infinite or no
  // number leaves the cost as it is instead of making it free or unbounded.
  if (!(e > 0) || !std::isfinite(e)) return cost;
  const double v = std::ceil(static_cast<double>(cost) / e);
  if (!(v > 0)) return 0;
  return v >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(v);
}

bool Player::canUseEquipment(const rt::Ref<item::Item>& it, bool checkProjectile) {
  if (!it || !it->info) return false;
  const rt::Ref<item::ItemInfo>& def = it->info;
  const std::optional<int32_t> d = rt::parseInt(equipAttr(def, "durability").view());
  if (d && *d >= 1 && static_cast<int64_t>(*d) - it->value < 1) return false;
  rt::Ref<item::Equipment> e = rt::as<item::Equipment>(def);
  if (!e) return false;
  // The ridden vehicle's cell, else the player's (false outside an area).
  if (!checkUnderwater(def, isUnderwater())) return false;
  if (checkProjectile) {
    const rt::String ammoId = equipAttr(def, "projectile");
    if (rt::Ref<item::ItemInfo> ammo = ammoId.isNull() ? nullptr : item::ItemInfo::get(ammoId)) {
      rt::Ref<item::ItemData> stack = inventory ? inventory->getItem(ammo) : nullptr;
      if (!stack || stack->count == 0) return false;
    }
  }
  rt::Ref<item::Storage> pool = e->storageType.isNull() ? nullptr : getStorage(e->storageType);
  return (pool ? pool->cached_value : 0) >= e->storageCost;
}

bool Player::useEquipment(const rt::Ref<item::Item>& it, const rt::Ref<item::ItemInfo>& projectileArg,
                          const rt::Ref<item::Item>& sourceArg) {
  if (!it || !it->info) return false;
  rt::Ref<item::Item> source = sourceArg ? sourceArg : it;
  const rt::Ref<item::ItemInfo>& def = it->info;
  rt::Ref<Player> self(this);
  // 1. The source must be worn or wearable now.
  if (equipment && source->info && !equipment->isEquipped(source->info) &&
      !equipment->canEquip(rt::Dynamic(self), equipAttr(source->info, "slot"), source->info)) {
    noEquip(source);
    return false;
  }
  // 2. Worn out.
  const std::optional<int32_t> d = rt::parseInt(equipAttr(def, "durability").view());
  if (d && *d > 0 && it->value > 0 && it->value >= *d) {
    const rt::String ref = equipAttr(def, "durabilityWarning");
    if (rt::Ref<orvex::common::mutables::Mutable> text = ref.isNull() ? nullptr : Lang::getTextFromTitle(ref))
      showWarning(rt::Dynamic(text));
    return false;
  }
  // 3. Ammunition: the instance's "p", else the definition's "projectile";
  // it is taken before the scripted conditions are asked.
  rt::Ref<item::ItemInfo> projectile = projectileArg;
  const rt::String t = equipCustomName(it);
  if (!projectile) {
    const rt::String p = t.isNull() ? rt::String() : item::ItemInfo::getParameter(t, rt::String("p"));
    if (!p.isNull()) projectile = item::ItemInfo::_get(p);
    if (!projectile) {
      const rt::String ammoId = equipAttr(def, "projectile");
      if (!ammoId.isNull()) projectile = item::ItemInfo::get(ammoId);
    }
  }
  if (projectile) {
    if (!inventory || !inventory->addItems(projectile, -1)) {
      auto vars = rt::make<rt::StringMap<rt::Dynamic>>();
      vars->set(rt::String("{weapon}"), rt::Dynamic(warningLabel(def, t)));
      vars->set(rt::String("{projectile}"), rt::Dynamic(warningLabel(projectile, rt::String())));
      showWarning(rt::Dynamic(rt::make<orvex::common::mutables::MutableTemplateStatic>(
          Lang::getText(rt::String("warning"), rt::String("no_projectiles")), vars)));
      return false;
    }
  }
  // 4. Scripted conditions, in document order; only those with "enabled".
  if (def->xml) {
    rt::Ref<rt::DynStringMap> vars;
    rt::Dynamic list = def->xml->elementsNamed(rt::String("canAttack"));
    while (rt::Reflect::callField(list, rt::Atom("hasNext"), {}).toBool()) {
      rt::Dynamic el = rt::Reflect::callField(list, rt::Atom("next"), {});
      auto attr = [&](const char* n) {
        const rt::Dynamic v = rt::Reflect::callField(el, rt::Atom("get"), {rt::Dynamic(rt::String(n))});
        return v.isNull() ? rt::String() : v.toString();
      };
      const rt::String cond = attr("enabled");
      if (cond.isNull()) continue;
      if (!vars) {
        vars = orvexfl::events::EventHandler::createVariables();
        world::Area::bindPlayerVariables(vars, rt::Dynamic(self));
      }
      rt::Dynamic result;
      try {
        result = orvexfl::events::EventHandler::_execute(cond, vars);
      } catch (...) {
        // A failing condition is not true.
      }
      if (!(result == rt::Dynamic(true))) {
        const rt::String fail = attr("fail");
        if (rt::Ref<orvex::common::mutables::Mutable> text = fail.isNull() ? nullptr : Lang::getTextFromTitle(fail))
          showWarning(rt::Dynamic(text));
        return false;
      }
    }
  }
  rt::Ref<item::Equipment> e = rt::as<item::Equipment>(def);
  if (!e) return false;
  // 5. Storage cost.
  auto pay = [&](const rt::String& type, int32_t cost) {
    rt::Ref<item::Storage> pool = type.isNull() ? nullptr : getStorage(type);
    if ((pool ? pool->cached_value : 0) < cost) {
      showWarning(rt::Dynamic(Lang::getText(rt::String("warning"), type)));
      return false;
    }
    if (cost > 0) pool->loseValue(cost);
    return true;
  };
  if (!pay(e->storageType, applyEfficiency(e->storageCost, t))) return false;
  // 6. Stamina, or storage in its place when the source converts it.
  const int32_t s = applyEfficiency(e->getStamina(self), t);
  const rt::String ratio = source->info ? equipAttr(source->info, "staminaToStorage") : rt::String();
  if (!ratio.isNull()) {
    double r = rt::Std::parseFloat(ratio);
    if (!std::isfinite(r)) r = 0;
    const int32_t k = rt::floatToInt(std::floor(s * r + 0.5));
    rt::Ref<item::Equipment> se = rt::as<item::Equipment>(source->info);
    if (!se || !pay(se->storageType, k)) return false;
  } else {
    loseStamina(s);
  }
  // 7. Sound and the definition's "use" event.
  rt::String sfx = equipAttr(def, "sfx");
  if (sfx.isNull() && def->xml)
    sfx = orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(def->xml), rt::String("swing"));
  if (!sfx.isNull()) orvexfl::adv::sound::Sound::play(sfx);
  def->runEvent(rt::String("use"), self, rt::Dynamic(it), nullptr, nullptr, nullptr);
  return true;
}
// ==== end equip ====

// ==== combat ====
namespace {

constexpr int32_t kTile = 16;

// An integer attribute of an XML view: 0 when absent or no number.
int32_t combatInt(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml || !xml->exists(rt::String(name))) return 0;
  std::optional<int64_t> v = rt::parseInt(xml->get(rt::String(name)).view());
  return v ? clampInt(*v) : 0;
}

bool combatTrue(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml && xml->get(rt::String(name)) == rt::String("true");
}

bool combatHas(const rt::Ref<orvexfl::IXml>& xml, const char* name) { return xml && xml->exists(rt::String(name)); }

// Whether the view has at least one child element called `name`.
bool hasChild(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return false;
  return rt::Reflect::callField(xml->elementsNamed(rt::String(name)), rt::Atom("hasNext"), {}).toBool();
}

// The sign of a sprite's horizontal scale (+1, -1 or 0); +1 without a sprite.
int32_t spriteDirection(const rt::Ref<world::Object>& o) {
  if (!o || !o->renderer) return 1;
  const double sx = o->renderer->get_scaleX();
  return sx > 0 ? 1 : (sx < 0 ? -1 : 0);
}

// Script variables for a run by `player`: the player's own variables bound
// through the game's event commands, or "player" alone while they do not
// bind them.
rt::Ref<rt::DynStringMap> playerVariables(const rt::Ref<Player>& player) {
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  bool found = false;
  if (const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.mining.npc.NPCEventHandler")) {
    std::array<rt::Dynamic, 2> args{rt::Dynamic(vars), rt::Dynamic(player)};
    rt::Reflect::callField(rt::Dynamic(rt::Ref<rt::Object>(c->value())), rt::Atom("setPlayerVariables"),
                           rt::Args(args), &found);
  }
  if (!found) vars->set(rt::String("player"), rt::Dynamic(player));
  return vars;
}

// The element of an item from its modifier parameters (null without one).
rt::Ref<world::Element> itemElement(const rt::Ref<item::Item>& it) {
  return it && it->info ? it->info->_getElement(it->getCustomName()) : nullptr;
}

}  // namespace

// ---- mining a tile and pumping ----
bool Player::canMineTile(const rt::Ref<item::Equipment>& tool, const rt::Dynamic&, int32_t, int32_t, int32_t) {
  if (!tool) return true;
  int32_t have = 0;
  if (!tool->storageType.isNull() && storage && storage->exists(tool->storageType))
    have = getStorage(tool->storageType)->cached_value;
  if (have < tool->storageCost) {
    showWarning(rt::Dynamic(orvex::common::Lang::getText(rt::String("warning"), tool->storageType)));
    return false;
  }
  return true;
}

void Player::mineTile(const rt::Ref<item::Item>& tool, const rt::Dynamic&, int32_t tx, int32_t ty,
                      const rt::Ref<item::ItemCt>& loot, int32_t cost) {
  if (loot) {
    rt::Ref<world::Area> a = getArea();
    if (a && a->renderer) {
      renderer::CollectLoot::collect(rt::Dynamic(rt::make<orvex::common::SingleIterator>(rt::Dynamic(loot))),
                                     a->renderer, static_cast<double>(tx) * kTile, (ty + 0.5) * kTile);
    } else {
      addItems(loot->item, loot->count);
    }
  }
  const int32_t n = clampInt(static_cast<int64_t>(cost) + 1);
  if (!tool || !tool->info) return;
  // The modifier's efficiency divides each cost on its own (experience stays).
  const rt::String mod = tool->getCustomName();
  _increaseValue(rt::Dynamic(rt::Ref<Player>(this)), tool, applyEfficiency(n, mod));
  if (rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(tool->info); eq && eq->storageCost > 0) {
    const int32_t c = applyEfficiency(clampInt(static_cast<int64_t>(eq->storageCost) * n), mod);
    if (!eq->storageType.isNull() && storage && storage->exists(eq->storageType))
      getStorage(eq->storageType)->loseValue(c);
  }
  int64_t s = tool->info->getStamina(rt::Ref<Player>(this));
  rt::Ref<orvexfl::IXml> xml = tool->info->xml;
  if (!(xml && xml->get(rt::String("scaleCost")) == rt::String("false"))) s *= n;
  loseStamina(applyEfficiency(clampInt(s), mod));
  addExp(n);
}

bool Player::canPump() {
  if (!_pump || !_pump->pump) return false;
  return _pump->pump->canRun(rt::Ref<Player>(this), _pump->xml ? _pump->xml->get(rt::String("slot")) : rt::String());
}

rt::String Player::doPump() {
  if (!_pump || !_pump->pump) return rt::String();
  const rt::String slot = _pump->xml ? _pump->xml->get(rt::String("slot")) : rt::String();
  _pump->pump->run(rt::Ref<Player>(this), slot);
  return slot;
}

// ---- attacks ----
double (*Player::criticalRoll)() = nullptr;

double Player::rollCritical() { return criticalRoll ? criticalRoll() : rt::Math::random(); }

bool Player::isCriticalRoll(double r, int32_t critical) {
  // A negative stat would push the exponent up to infinity (c = -4) or below
  // zero, making every hit, or none, critical: it counts as 0.
  const double c = std::max(0, critical);
  return std::pow(r, 5.0 / (c + 4.0)) > 0.9;
}

bool Player::attackObject(const rt::Ref<world::Object>& attacker, const rt::Ref<Player>& player,
                          const rt::Ref<item::Item>& it, const rt::Ref<world::Object>& target) {
  if (!player || !it || !it->info || !target) return false;
  rt::Ref<orvexfl::IXml> xml = it->info->xml;
  // 1. The weapon's script may cancel the hit.
  if (player->isPlayer(true) && hasChild(xml, "onAttack")) {
    rt::Ref<rt::DynStringMap> vars = playerVariables(player);
    vars->set(rt::String("object"), rt::Dynamic(target));
    auto cancelled = std::make_shared<bool>(false);
    rt::Ref<rt::Function> cancel = rt::fn([cancelled]() { *cancelled = true; });
    it->info->runEvent(rt::String("onAttack"), player, rt::Dynamic(), nullptr, vars, cancel);
    if (*cancelled) return false;
  }
  // 2. Stats count only when the player swings itself.
  const bool ownStats = attacker.get() == static_cast<world::Object*>(player.get());
  auto stat = [&](const char* name) { return ownStats ? player->statOrZero(rt::String(name)) : 0; };
  // 3. A blow in the back (both facing the same way) starts critical.
  bool critical = target->renderer && attacker && attacker->renderer &&
                  target->renderer->get_scaleX() == attacker->renderer->get_scaleX();
  // 4.-6. The damage kinds and the element.
  rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(it->info);
  if (!eq || !(combatHas(xml, "attack") || combatHas(xml, "cut") || combatHas(xml, "spirit"))) return false;
  rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(it->getCustomName());
  const int32_t attack = clampInt(static_cast<int64_t>(eq->attack) + combatInt(mod, "attack"));
  const int32_t cut = clampInt(static_cast<int64_t>(eq->cut) + combatInt(mod, "cut"));
  const int32_t spirit = clampInt(static_cast<int64_t>(eq->spirit) + combatInt(mod, "spirit"));
  rt::Ref<world::Element> element = itemElement(it);
  const rt::Dynamic el(element);
  const rt::Dynamic yes(true);
  // 7.-8. The power against this target, with the matching stat.
  int64_t power = target->attackPower(rt::Dynamic(attack), rt::Dynamic(cut), rt::Dynamic(spirit), el, yes);
  if (target->attackPower(rt::Dynamic(attack), rt::Dynamic(0), rt::Dynamic(0), el, yes) < 1) {
    if (target->attackPower(rt::Dynamic(0), rt::Dynamic(cut), rt::Dynamic(0), el, yes) >= 1) {
      power += stat("cut");
    } else if (target->attackPower(rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(spirit), el, yes) >= 1) {
      power += stat("spirit");
    }
  } else {
    power += stat("attack");
    if (isCriticalRoll(rollCritical(), stat("critical"))) critical = true;
  }
  // 9. Targets that take no critical hits; weapons that always hit critically.
  if (!target->canCritical()) critical = false;
  if (combatTrue(xml, "critical")) critical = true;
  // 10.-12. The hit.
  rt::Ref<enemy::Enemy> foe = rt::as<enemy::Enemy>(target);
  const int32_t minDefense = foe ? foe->getMinDefense() : 0;
  const int32_t flags = (critical ? world::Object::CRITICAL : 0) | (combatTrue(xml, "noKill") ? world::Object::NO_KILL : 0) |
                        (combatTrue(xml, "ignoreDefense") ? world::Object::IGNORE_ARMOR : 0);
  // The blow comes from the swinger's facing; a swinger without a sprite has
  // none to read and hits in direction +1, as its knockback pushes.
  const double direction = attacker && attacker->renderer ? attacker->renderer->get_scaleX() : 1;
  const int32_t damage =
      target->loseHealth(clampInt(power), flags, rt::Dynamic(player), element, direction);
  // 13. Knockback away from the attacker.
  if (combatHas(xml, "knockback")) {
    const int64_t k = combatInt(xml, "knockback");
    target->knockback(clampInt(-k * spriteDirection(attacker)));
  }
  // 14. What a landed blow brings.
  if (damage >= 1) {
    if (combatHas(xml, "hpSteal"))
      player->onStealHealth(damage, world::Object::parseStealHealth(xml->get(rt::String("hpSteal"))));
    target->hitEffect(world::ObjectInfo::getHitEffectI(rt::Dynamic(player), element, rt::Dynamic(xml)), rt::Dynamic(),
                      rt::Dynamic());
    rt::String name = rt::String(rt::as<world::types::Tree>(target) ? "hit_tree_" : "hit_enemy_");
    if (rt::Ref<world::Element> def = target->getDefenseElement()) name = name + def->id + rt::String("_");
    if (target->info) name = name + target->info->id;
    rt::Dynamic soundDef = target->info && target->info->xml ? rt::Dynamic(target->info->xml)
                                                             : rt::Dynamic(rt::make<rt::Anon>());
    const rt::String sound = orvexfl::adv::sound::Sound::resolveExtend(soundDef, name);
    if (ownStats && !sound.isNull() && !orvexfl::adv::sound::Sound::getFile(sound).isNull()) {
      orvexfl::adv::sound::Sound::play(sound);
      player->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(PLAY_SOUND, rt::Dynamic(sound)));
    }
  }
  // 15. Experience for the blow.
  int64_t xp = (static_cast<int64_t>(minDefense) + 1) * damage;
  if (xp < 0) xp = 1;
  if (xp > 0) player->addExp(clampInt(xp));
  return true;
}

void Player::useWeapon(const rt::Ref<item::Item>& it, const rt::Ref<item::ItemInfo>& projectile) {
  if (!renderer || !it || !isPlayer(true)) return;
  if (rt::Ref<renderer::PlayerRenderer> control = rt::as<renderer::PlayerRenderer>(renderer))
    control->useEquipment(it, projectile);
}

void Player::miss() {
  showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("miss")), 0, -kTile);
}

// ---- defence ----
int32_t Player::attackPower(const rt::Dynamic& attack, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                            const rt::Dynamic& fromPlayer) {
  if (!PVP && fromPlayer.toBool()) return 0;
  return attack.toInt();
}

bool Player::canAttack() { return !(paused && paused->get().toBool()); }

bool Player::canHit() {
  if (!isPlayer(true)) return true;
  rt::Ref<renderer::PlayerRenderer> control = rt::as<renderer::PlayerRenderer>(renderer);
  if (control && control->move_frames > 15) {
    showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("dodged")));
    return false;
  }
  return true;
}

bool Player::canDodge() { return true; }

rt::Dynamic Player::getEvasion() { return rt::Dynamic(statOrZero(rt::String("evasion"))); }

int32_t Player::getDefense(const rt::Ref<world::Element>& element, bool, bool, bool wear) {
  // Depth of the vehicle ridden, else of the player, at its centre cell.
  bool underwater = false;
  world::BaseObject* who = vehicle ? static_cast<world::BaseObject*>(vehicle.get()) : this;
  if (rt::Ref<world::Area> a = who->getArea())
    underwater = a->isWater(static_cast<int32_t>(std::floor(who->xPos / 16.0 + 0.5)),
                            static_cast<int32_t>(std::floor(who->yTile / 16.0 + 0.5)));
  int64_t total = 0;
  if (!equipment || !equipment->slot_ids) return 0;
  const rt::Ref<Player> self(this);
  for (int32_t i = 0; i < equipment->slot_ids->length(); ++i) {
    const rt::String slot = equipment->slot_ids->get(i);
    if (slot == rt::String("shield")) continue;
    rt::Ref<item::Item> piece = equipment->getItem(slot);
    if (!piece || !piece->info) continue;
    if (!checkUnderwater(piece->info, underwater)) continue;
    rt::Ref<item::Equipment> eq = rt::as<item::Equipment>(piece->info);
    if (!eq) continue;
    rt::Ref<orvexfl::IXml> xml = eq->xml;
    const bool hide = combatTrue(xml, "hide");
    if (piece->value != 0 && !hide && combatInt(xml, "durability") <= piece->value) continue;
    rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(piece->getCustomName());
    const int64_t def = static_cast<int64_t>(eq->defense) + combatInt(mod, "defense");
    const int64_t eDef = element ? static_cast<int64_t>(eq->elementDefense) + combatInt(mod, "elementDefense") : 0;
    if (def + eDef <= 0) continue;
    total += def + eDef;
    if (wear && eq->defense > 0 && !hide && !(xml && xml->get(rt::String("durabilityBlock")) == rt::String("false")))
      equipment->increaseValue(rt::Dynamic(self), slot, 1);
  }
  if (total >= 1) total += statOrZero(rt::String("defense"));
  return clampInt(total);
}

rt::Ref<world::Element> Player::getDefenseElement() {
  if (equipment) {
    for (const char* slot : {"armor", "head"}) {
      if (rt::Ref<item::Item> piece = equipment->getItem(rt::String(slot))) return itemElement(piece);
    }
  }
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  const rt::String id = xml ? xml->get(rt::String("element")) : rt::String();
  if (id.isNull() || id.view().empty()) return nullptr;
  return world::Element::get(id);
}

int32_t Player::modifyAttack(int32_t power, const rt::Dynamic&) {
  const double v = difficulty ? DifficultyMode::modify(power, difficulty->damageA, difficulty->damageB) : power;
  const double r = std::floor(std::max(v, 1.0) + 0.5);
  return r >= 2147483647.0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(r);
}

void Player::knockback(int32_t amount, bool) {
  if (!isPlayer(true)) return;
  rt::Ref<renderer::PlayerObjectRenderer> sprite = rt::as<renderer::PlayerObjectRenderer>(renderer);
  if (sprite) {
    const double full = 10.0 * statOrZero(rt::String("stun_resist")) + 40.0;
    if (sprite->stunCt > 0 && sprite->stunCt != full) return;
    sprite->stunCt = full;
  }
  world::TooltipObject::knockback(amount, true);
  rt::Ref<renderer::AreaRenderer> camera = rt::as<renderer::AreaRenderer>(Main::currentAreaRenderer);
  if (sprite && renderer.get() == sprite.get() && getArea() && camera)
    camera->centerOn(sprite->get_x(), sprite->get_y(), cameraCentered(), true);
}

void Player::hitEffect(const rt::Ref<world::HitEffect>& effect, const rt::Dynamic& x, const rt::Dynamic& y,
                       bool runWhilePaused, bool flip, double scale) {
  if (rt::Ref<renderer::PlayerObjectRenderer> sprite = rt::as<renderer::PlayerObjectRenderer>(renderer)) {
    if (sprite->hitEffectCooldown > 0) return;
    sprite->hitEffectCooldown = HIT_EFFECT_COOLDOWN;
  }
  world::TooltipObject::hitEffect(effect, x, y, runWhilePaused, flip, scale);
}

bool Player::projectileCanHurt(const rt::Dynamic& owner) {
  rt::Object* o = owner.object();
  if (o && vehicle && o == static_cast<rt::Object*>(vehicle.get())) return false;
  if (PVP) return true;
  rt::Ref<world::Object> other = owner.as<world::Object>();
  return !(other && other->isPlayer(false));
}

bool Player::projectileKillCollect() { return true; }

void Player::handleHit(const rt::Ref<item::Item>& shield, const rt::Dynamic& attacker) {
  if (!shield || !shield->info) return;
  rt::Ref<world::Element> element = itemElement(shield);
  const rt::Ref<Player> self(this);
  if (rt::Ref<enemy::Enemy> foe = attacker.as<enemy::Enemy>(); foe && !foe->canBeAttacked(rt::Dynamic(self), false))
    return;
  orvexfl::transition::ActionKeyScope local(true);
  rt::Ref<orvexfl::IXml> xml = shield->info->xml;
  if (hasChild(xml, "onBlock")) {
    rt::Ref<rt::DynStringMap> vars = playerVariables(self);
    vars->set(rt::String("attacker"), attacker);
    shield->info->runEvent(rt::String("onBlock"), self, rt::Dynamic(), nullptr, vars, nullptr);
  }
  rt::Ref<world::Area> here = getArea();
  rt::Ref<world::HitEffect> effect =
      here ? world::ObjectInfo::getHitEffectI(rt::Dynamic(self), element, rt::Dynamic(xml)) : nullptr;
  const bool reflect = combatHas(xml, "reflect");
  rt::Ref<world::Object> foe = attacker.as<world::Object>();
  if (!foe || !(effect || reflect) || !here) return;
  // The attacker stands against the player: its bounds grown by 2 pixels meet
  // the player's (across the seam of a looping area too).
  static rt::Ref<platform::geom::Rectangle> scratch = rt::make<platform::geom::Rectangle>();
  static rt::Ref<platform::geom::Rectangle> mine = rt::make<platform::geom::Rectangle>();
  scratch->copyFrom(*foe->getBounds());
  scratch->inflate(2, 2);
  mine->copyFrom(*getBounds());
  if (!here->intersectsLoop(mine, scratch)) return;
  if (reflect && foe->getArea())
    foe->loseHealth(combatInt(xml, "reflect"), world::Object::IGNORE_ARMOR | world::Object::HIDE_ATTACKER,
                    rt::Dynamic(self), element, 0, false);
  if (effect) foe->hitEffect(effect, rt::Dynamic(), rt::Dynamic());
}
// ==== end combat ====

// ==== actions ====

// The two search filters of `getActionObject`, called directly by the area's
// search (context: the player).
bool Player::personFilter(void* player, const rt::Ref<world::Object>& obj, int32_t layer) {
  return static_cast<Player*>(player)->isPerson(obj, layer);
}

bool Player::notPersonFilter(void* player, const rt::Ref<world::Object>& obj, int32_t layer) {
  return static_cast<Player*>(player)->notPerson(obj, layer);
}

namespace {

// Whether o is drawn fully transparent (then it is never acted on).
bool invisible(const world::Object* o) { return o->renderer && o->renderer->get_alpha() <= 0; }

// Whether o can be damaged at all: a probe attack of strength 1.
bool damageable(world::Object* o) {
  return o->attackPower(rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(), rt::Dynamic(true)) > 0;
}

// Whether the element of o's definition is named "vehicle" or "npc". A
// definition read straight from an XML element is checked in place,
// without making its name a string.
bool personDefinition(const world::Object* o) {
  if (!o->info || !o->info->xml) return false;
  if (auto path = rt::as<orvexfl::XmlPath>(o->info->xml); path && path->xml &&
                                                           path->xml->node().type() == pugi::node_element) {
    const char* name = path->xml->node().name();
    return std::strcmp(name, "vehicle") == 0 || std::strcmp(name, "npc") == 0;
  }
  static const rt::String vehicle("vehicle"), npc("npc");
  const rt::String kind = o->info->xml->nodeName();
  return kind == vehicle || kind == npc;
}

}  // namespace

bool Player::isPerson(const rt::Ref<rt::Object>& obj, int32_t layer) {
  rt::Ref<world::Object> o = rt::as<world::Object>(obj);
  if (!o || invisible(o.get())) return false;
  if (layer == 3 || rt::as<Player>(o)) return true;
  if (damageable(o.get()) && inRange(o)) return true;
  return personDefinition(o.get());
}

bool Player::notPerson(const rt::Ref<rt::Object>& obj, int32_t layer) {
  rt::Ref<world::Object> o = rt::as<world::Object>(obj);
  if (!o || invisible(o.get()) || layer == 3) return false;
  return !damageable(o.get());
}

bool Player::inRange(const rt::Ref<rt::Object>& obj) {
  rt::Ref<world::Object> o = rt::as<world::Object>(obj);
  if (!o) return false;
  // Both rectangles are scratch: the loop-aware test moves the second.
  static const rt::Ref<platform::geom::Rectangle> strip = rt::make<platform::geom::Rectangle>();
  static const rt::Ref<platform::geom::Rectangle> hit = rt::make<platform::geom::Rectangle>();
  const double s = renderer ? (renderer->get_scaleX() > 0 ? 1 : (renderer->get_scaleX() < 0 ? -1 : 0)) : 1;
  strip->x = xPos - (12 * s - 4);
  strip->y = yTile - _height + 16;
  strip->width = _width - 8;
  strip->height = _height;
  rt::Ref<platform::geom::Rectangle> box = o->getHitbox();
  if (!box) return false;
  hit->x = box->x;
  hit->y = box->y;
  hit->width = box->width;
  hit->height = box->height;
  if (rt::Ref<world::Area> at = rt::as<world::Area>(area.lock())) return at->intersectsLoop(strip, hit, 0.5);
  return strip->intersects(*hit);
}

rt::Dynamic Player::getAction(const rt::Ref<rt::Object>& player) {
  rt::Ref<rt::Object> local = Main::getLocalPlayer();
  if (!player || player.get() != local.get() || player.get() == this) return rt::Dynamic();
  // The observable text follows language changes itself; it is looked up
  // again only when the text table it came from has been replaced.
  if (!giveItemsText_ || giveItemsTable_.get() != Lang::text_cache.get()) {
    static const rt::String section("multiplayer"), id("give_items");
    giveItemsText_ = Lang::getText(section, id);
    giveItemsTable_ = Lang::text_cache;
  }
  return rt::Dynamic(giveItemsText_);
}

void Player::onOperate(const rt::Ref<rt::Object>& player) {
  rt::Ref<Player> giver = rt::as<Player>(player);
  if (!giver) return;
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  rt::Ref<platform::display::DisplayObjectContainer> container = app ? app->container : nullptr;
  auto window = rt::make<ui::GiveInventory>(
      rt::Dynamic(giver), rt::Dynamic(giver->inventory), rt::Dynamic(inventory),
      rt::Dynamic(Lang::getText(rt::String("common"), rt::String("inventory"))), rt::Dynamic(getUsername()),
      rt::Dynamic(container), rt::Dynamic(giver->capacity), rt::Dynamic(capacity));
  if (window && container) container->addChild(window);
}

bool Player::checkObject(const rt::Ref<rt::Function>& callback, const rt::Ref<world::Object>& other) {
  if (!callback || !other || other.get() == this) return false;
  std::array<rt::Dynamic, 2> args{rt::Dynamic(other), rt::Dynamic(other->getBounds())};
  callback->call(rt::Args(args));
  return false;
}

bool Player::canSummonFamiliar() {
  const world::BaseObject* o = vehicle ? static_cast<const world::BaseObject*>(vehicle.get()) : this;
  rt::Ref<world::Area> at = rt::as<world::Area>(o->area.lock());
  if (!at) return false;
  // The definition's "external" attribute is kept as text: set and not
  // "false" counts as external.
  return !at->external.isNull() && at->external.length() > 0 && at->external != rt::String("false");
}

bool Player::summonFamiliar() {
  rt::Ref<familiar::FamiliarHandler> f = familiar;
  if (!f) return false;
  rt::Ref<Player> owner = f->player.lock();
  if (!owner || owner.get() != Main::getLocalPlayer().get()) return false;
  return f->change_familiar(rt::Dynamic());
}

// ==== end actions ====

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
  b.method("updateColors", &Player::updateColors, rt::opt(true));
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
  b.method("read", static_cast<void (Player::*)(const rt::Ref<rt::io::Input>&, int32_t, bool)>(&Player::read),
           rt::opt(false));
  b.method("load", &Player::load);
  b.method("writePosition", &Player::writePosition);
  b.staticMethod("writeColors", &Player::writeColors);
  b.staticMethod("readColors", &Player::readColors);
  // ==== end reflect record ====
  // ==== reflect rules ====
  b.staticMethod("_getTileBlockId", &Player::_getTileBlockId)
      .method("getTileBlockId", &Player::getTileBlockId)
      .method("getTileBlock", &Player::getTileBlock)
      .method("canEnterTile", &Player::canEnterTile)
      .method("_canEnterTile", &Player::_canEnterTile)
      .method("enterTileWalk", &Player::enterTileWalk)
      .method("canStandOn", &Player::canStandOn)
      .method("canGoUnderwater", &Player::canGoUnderwater)
      .staticMethod("_getCrushDepth", &Player::_getCrushDepth)
      .method("_getTileX", &Player::_getTileX)
      .method("_getTileY", &Player::_getTileY)
      .method("_getWidth", &Player::_getWidth)
      .method("_getFacing", &Player::_getFacing)
      .method("getTileCenX", &Player::getTileCenX)
      .method("getTileCenY", &Player::getTileCenY)
      .method("canMove", &Player::canMove)
      .method("canFall", &Player::canFall)
      .method("canJumpIntoWater", &Player::canJumpIntoWater)
      .method("getSpeed", &Player::getSpeed)
      .method("getStepCost", &Player::getStepCost)
      .method("updateFlight", &Player::updateFlight)
      .method("isFlying", &Player::isFlying, rt::opt(rt::Dynamic()))
      .method("showFlightWarning", &Player::showFlightWarning)
      .method("flightWarningText", &Player::flightWarningText)
      .method("hasFlightEquip", &Player::hasFlightEquip)
      .method("canFly", &Player::canFly, rt::opt(rt::Dynamic()))
      .staticMethod("isEquip", &Player::isEquip)
      .method("isUnderwater", &Player::isUnderwater)
      .staticMethod("checkUnderwater", &Player::checkUnderwater);
  // ==== end reflect rules ====
  // ==== reflect position ====
  b.method("changePosition", &Player::changePosition)
      .method("onPositionChanged", &Player::onPositionChanged)
      .method("overlapChanged", &Player::overlapChanged)
      .method("moveRenderer", &Player::moveRenderer, rt::opt(false))
      .method("cameraCentered", &Player::cameraCentered)
      .method("addedToArea", &Player::addedToArea)
      .method("removedFromArea", &Player::removedFromArea)
      .method("__getFacing", &Player::__getFacing)
      .method("__setFacing", &Player::__setFacing, rt::opt(false))
      .method("teleport", &Player::teleport, rt::opt(rt::Dynamic()), rt::opt(false))
      .method("teleportTo", &Player::teleportTo)
      .method("returnTeleport", &Player::returnTeleport)
      .method("getCurrentArea", &Player::getCurrentArea)
      .method("getDefaultArea", &Player::getDefaultArea)
      .method("inTempArea", &Player::inTempArea)
      .method("inDungeon", &Player::inDungeon)
      .method("enterStructure", &Player::enterStructure)
      .method("getCurrentStructure", &Player::getCurrentStructure, rt::opt(false))
      .method("willConsumePlayerMove", &Player::willConsumePlayerMove)
      .method("inAreaBoundsDismount", &Player::inAreaBoundsDismount)
      .method("ftlAnim", &Player::ftlAnim)
      .method("ftlAnimEnd", &Player::ftlAnimEnd)
      .method("doMoveFade", &Player::doMoveFade)
      .method("doMove", &Player::doMove);
  // ==== end reflect position ====
  // ==== reflect surroundings ====
  b.method("getActionObject", &Player::getActionObject, rt::opt(true));
  b.method("updateStorehouse", &Player::updateStorehouse, rt::opt(rt::Dynamic()));
  b.method("onSelect", &Player::onSelect);
  b.method("hasVanity", &Player::hasVanity);
  b.method("onCancel", &Player::onCancel);
  b.method("_objectOverlapCheck", &Player::_objectOverlapCheck);
  b.method("objectOverlapCheck", &Player::objectOverlapCheck);
  b.method("clearOverlap", &Player::clearOverlap);
  b.method("hasPriority", &Player::hasPriority);
  b.method("checkAreaForNPC", &Player::checkAreaForNPC);
  b.method("getNPC", &Player::getNPC);
  b.method("checkAreaForObjects", &Player::checkAreaForObjects, rt::opt(rt::Ref<rt::Function>()));
  b.method("getAllObjects", &Player::getAllObjects, rt::opt(rt::Ref<rt::Function>()));
  b.method("createRenderer", &Player::createRenderer);
  b.method("makeTile", &Player::makeTile);
  b.method("createSimpleSprite", &Player::createSimpleSprite);
  b.method("getAnim", &Player::getAnim);
  b.method("getBeardTile", &Player::getBeardTile);
  b.method("getBeardAnim", &Player::getBeardAnim);
  b.method("getArmColor", &Player::getArmColor);
  b.method("showArms", &Player::showArms);
  b.method("updateSprite", &Player::updateSprite);
  b.method("updateHidden", &Player::updateHidden);
  b.method("isVisible", &Player::isVisible);
  b.method("isBack", &Player::isBack);
  b.method("getIconFrame", &Player::getIconFrame);
  b.method("getVCenterX", &Player::getVCenterX);
  b.method("getVCenterY", &Player::getVCenterY);
  b.method("getVTileX", &Player::getVTileX);
  b.method("getVTileY", &Player::getVTileY);
  b.method("getLightRange", &Player::getLightRange);
  b.method("getModLight", &Player::getModLight);
  b.method("playSFX", &Player::playSFX);
  b.method("stopSFX", &Player::stopSFX, rt::opt(rt::Dynamic()));
  b.method("beginSpeak", &Player::beginSpeak);
  b.method("endSpeak", &Player::endSpeak);
  b.method("playAnimation", &Player::playAnimation, rt::opt(false));
  b.method("playAnimVehicle", &Player::playAnimVehicle);
  b.method("updateMusic", &Player::updateMusic);
  b.method("getGUI", &Player::getGUI);
  b.method("refreshGUI", &Player::refreshGUI);
  b.method("destroyGUI", &Player::destroyGUI);
  b.method("itemPopup", &Player::itemPopup, rt::opt(1), rt::opt(rt::String()), rt::opt(true));
  b.method("multiItemPopup", &Player::multiItemPopup, rt::opt(true));
  b.method("showOptions", &Player::showOptions);
  // ==== end reflect surroundings ====
  // ==== reflect items ====
  b.method("getWatchInventory", &Player::getWatchInventory);
  b.method("getCurrentInventory", &Player::getCurrentInventory);
  b.method("getInv", &Player::getInv, rt::opt(false));
  b.method("addItem", &Player::addItem, rt::opt(1));
  b.method("addItems", &Player::addItems, rt::opt(1), rt::opt(0), rt::opt(rt::String()), rt::opt(true), rt::opt(false));
  b.method("addMultiItems", &Player::addMultiItems, rt::opt(true));
  b.method("addLoot", &Player::addLoot);
  b.method("_addMultipleItems", &Player::_addMultipleItems);
  b.method("getItemCount", &Player::getItemCount);
  b.method("getItemCountIncEquipment", &Player::getItemCountIncEquipment);
  b.method("getItemCountStorehouse", &Player::getItemCountStorehouse);
  b.method("hasItem", &Player::hasItem);
  b.method("hasItemStorehouse", &Player::hasItemStorehouse);
  b.method("hasItemType", &Player::hasItemType);
  b.method("setItemCount", &Player::setItemCount);
  b.method("drop", &Player::drop);
  b.method("includeCost", &Player::includeCost);
  b.method("getSalePercent", &Player::getSalePercent);
  b.method("checkSeenItem", &Player::checkSeenItem);
  b.method("hasSeenItem", &Player::hasSeenItem);
  b.method("setSeenItem", &Player::setSeenItem);
  b.method("isItemSticky", &Player::isItemSticky);
  b.method("setItemSticky", &Player::setItemSticky);
  b.method("getWeight", &Player::getWeight);
  b.method("getOverweight", &Player::getOverweight, rt::opt(0));
  b.method("weightCheck", &Player::weightCheck, rt::opt(0));
  b.method("updateWeight", &Player::updateWeight);
  b.method("itemToHotkey", &Player::itemToHotkey);
  b.method("hotkeyToItem", &Player::hotkeyToItem);
  b.method("setHotkey", &Player::setHotkey);
  b.method("_setHotkey", &Player::_setHotkey);
  b.method("getHotkey", &Player::getHotkey);
  b.method("useHotkey", &Player::useHotkey);
  b.method("getReplacedSlots", &Player::getReplacedSlots);
  b.method("selectItem", &Player::selectItem);
  // ==== end reflect items ====
  // ==== reflect equip ====
  b.method("getMine", &Player::getMine);
  b.method("getBreakPower", &Player::getBreakPower, rt::opt(false));
  b.method("getMeleeWeapon", &Player::getMeleeWeapon);
  b.staticMethod("getSortAttackPower", &Player::getSortAttackPower);
  b.method("getFishingRod", &Player::getFishingRod);
  b.method("getUseItem", &Player::getUseItem, rt::opt(false));
  b.method("change_vanity", &Player::change_vanity, rt::opt(rt::Dynamic()));
  b.method("equipItem", &Player::equipItem, rt::opt(true));
  b.method("isEquipped", &Player::isEquipped);
  b.method("noEquip", &Player::noEquip);
  b.method("_getEquipment", &Player::_getEquipment);
  b.staticMethod("asEquipment", &Player::asEquipment);
  b.method("canUseEquipment", &Player::canUseEquipment, rt::opt(true));
  b.method("useEquipment", &Player::useEquipment, rt::opt(rt::Ref<item::ItemInfo>()),
           rt::opt(rt::Ref<item::Item>()));
  b.staticMethod("applyEfficiency", static_cast<int32_t (*)(int32_t, const rt::String&)>(&Player::applyEfficiency));
  // ==== end reflect equip ====
  // ==== reflect combat ====
  b.method("canMineTile", &Player::canMineTile)
      .method("mineTile", &Player::mineTile)
      .method("canPump", &Player::canPump)
      .method("doPump", &Player::doPump)
      .staticMethod("attackObject", &Player::attackObject)
      .method("useWeapon", &Player::useWeapon, rt::opt(rt::Ref<item::ItemInfo>()))
      .method("miss", &Player::miss)
      .staticMethod("rollCritical", &Player::rollCritical)
      .method("attackPower", &Player::attackPower)
      .method("canAttack", &Player::canAttack)
      .method("canHit", &Player::canHit)
      .method("canDodge", &Player::canDodge)
      .method("getEvasion", &Player::getEvasion)
      .method("getDefense", &Player::getDefense)
      .method("getDefenseElement", &Player::getDefenseElement)
      .method("modifyAttack", &Player::modifyAttack)
      .method("knockback", &Player::knockback, rt::opt(false))
      .method("projectileCanHurt", &Player::projectileCanHurt)
      .method("projectileKillCollect", &Player::projectileKillCollect)
      .method("handleHit", &Player::handleHit);
  // ==== end reflect combat ====
  // ==== reflect actions ====
  b.method("isPerson", &Player::isPerson);
  b.method("notPerson", &Player::notPerson);
  b.method("inRange", &Player::inRange);
  b.method("getAction", &Player::getAction);
  b.method("onOperate", &Player::onOperate);
  b.method("checkObject", &Player::checkObject);
  b.method("canSummonFamiliar", &Player::canSummonFamiliar);
  b.method("summonFamiliar", &Player::summonFamiliar);
  // ==== end reflect actions ====
}

}  // namespace mining
