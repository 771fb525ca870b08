/*
 * Builds a player and runs its life in the mining world: stats, carry weight, items, travel
 * between areas, vehicles and the sprite's looks. The constructor creates the stats, inventory,
 * slots and observables, then subscribes the player's own methods to them, so later changes in
 * stats or items come back as events that recompute limits, update storages and run item scripts.
 * init() is a separate step that runs the start scripts over the items already held. While a
 * vehicle is set, it stands in for the player in area lookup, jumping and the published position.
 * That position, its flags and the vehicle link are written under one mutex, and scripts run
 * inside an action scope that is raised for the local player.
 */
#include "mining/Player.hpp"

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/player/Internal.hpp"
#include "mining/Stat.hpp"
#include "mining/effects/Storm.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/Storage.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Random.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

namespace mining {

namespace player_detail {

// The value is set before the Mutable is handed out, so no listener can hear the initial value as
// a change.
rt::Ref<orvex::common::mutables::Mutable> observable(const rt::Dynamic& v) {
  auto m = rt::make<orvex::common::mutables::Mutable>();
  m->set(v);
  return m;
}

}  // namespace player_detail

using player_detail::observable;

namespace {
// First and last save versions whose player records carry the state's quests,
// variables and contacts.
constexpr int32_t kStateInPlayerFrom = 11;
constexpr int32_t kStateInPlayerTo = 65;

}  // namespace

// `type` is moved into `info` by the initializer list and is empty afterwards, so the body must
// read `info`. The stats are created there too, which lets statOrZero() work from the first lines
// of the body.
Player::Player(rt::Ref<State> st, rt::Ref<PlayerInfo> type, rt::Dynamic a, rt::Dynamic b)
    : stats(rt::make<Stats>()),
      currencyIcon("coins"),
      currencyValue("coins"),
      firingQuestComplete(rt::make<rt::StringMap<bool>>()),
      hotkeys(rt::make<rt::Array<rt::String>>()),
      overObjects(rt::make<rt::DynArray>()),
      mutex(rt::make<rt::Mutex>()),
      info(std::move(type)) {
  // Must be set before getCarryWeight() is called below, which otherwise falls back to the default
  // mode.
  difficulty = DifficultyMode::current;
  world::Object::info = info;
  state = st ? std::move(st) : rt::make<State>();
  // A limit is the type's base plus the stat of the same name: a base of 100 and a stat of 20 give
  // 120. A missing type or stat counts as 0.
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
    // The storehouse is a compound over a list of inventories, and at this point the player's own
    // inventory is its sole member.
    auto members = rt::make<rt::Array<rt::Ref<item::BaseInventory>>>();
    members->push(inventory);
    storehouseInventory = rt::make<item::CompoundInventory>(members);
  }
  // Needs stickyItems, which was created just above, since it writes into that map.
  fillStickyPreset();
  storage = rt::make<rt::StringMap<rt::Ref<item::Storage>>>();
  // An item added before makeSlots() has run reaches item_added() while `equipment` is still null,
  // and that method then returns without doing anything.
  inventory->addEventListener(ITEM_ADDED_EVENT, rt::self(this, &Player::item_added));
  if (rt::Ref<item::Storage> coins = getStorage(rt::String("coins")))
    coins->addEventListener(STORAGE_UPDATED, rt::self(this, &Player::checkQuestComplete));
  state->addEventListener(STATE_CHANGED, rt::self(this, &Player::checkQuestComplete));
  state->addEventListener(ADD_QUEST, rt::self(this, &Player::checkQuestComplete));
  // The slots do not exist yet, so this is the carry weight without equipment; update_weight()
  // adds what is worn.
  capacity = observable(rt::Dynamic(getCarryWeight()));
  hidden = observable(rt::Dynamic());
  max_depth = observable(rt::Dynamic(info ? info->max_depth : 0));
  eq_oxygen = observable(rt::Dynamic(0));
  seen_items = rt::make<rt::StringMap<bool>>();
  makeSlots();
  shield = observable(rt::Dynamic());
  flight = rt::make<rt::DynArray>();
  skills = rt::make<Skills>(rt::Ref<Player>(this));
  // eq_oxygen is dereferenced here without a test, so it has to be created earlier in this body.
  oxygen = (info ? info->oxygen : 0) + statOrZero(rt::String("oxygen")) + eq_oxygen->get().toInt();
  using StatListener = void (Player::*)(const rt::Dynamic&);
  // Each pair ties a stat to the method that reacts to its change. The listeners are attached
  // after stamina, health, capacity and oxygen got their first values, so none of them runs on a
  // half-built player.
  static const std::pair<const char*, StatListener> kStatListeners[] = {{"health", &Player::updateMaxHealth},
                                                                        {"stamina", &Player::updateMaxStamina},
                                                                        {"weight", &Player::update_weight},
                                                                        {"oxygen", &Player::updateMaxOxygen},
                                                                        {"light", &Player::updateLight}};
  for (const auto& [stat, method] : kStatListeners)
    stats->get(rt::String(stat))->addEventListener(Stat::UPDATED, rt::self(this, method));
  {
    // The time is rounded to the nearest whole number, so 12.4 gives seed 12 and 12.5 gives 13.
    // Players created within the same rounded unit start from the same seed.
    const int32_t s0 = rt::floatToInt(std::floor(Main::time() + 0.5));
    rt::Ref<orvex::common::Random> random = orvex::common::Random::fromSeed(s0);
    rt::Ref<rt::Anon> looks = getDefaults(info, random);
    colors = looks->get(rt::Atom("colors")).as<rt::StringMap<int32_t>>();
    offsets = looks->get(rt::Atom("offsets")).as<orvexfl::LayerManager::Offsets>();
  }
  // The function is stored in the player itself, so it holds a weak reference; a strong one would
  // form a cycle and keep the player alive. It packs its arguments into one list for
  // _addMultipleItems(), and returns null once the player is gone.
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
  // One given coordinate is enough to place the player; with both null, setPosition() is not
  // called at all.
  if (!a.isNull() || !b.isNull()) setPosition(a.toFloat(), b.toFloat(), false);
}

// None of the set-up of the main constructor happens here: no observables, listeners or slots.
// This is why methods such as statOrZero(), update_weight() and item_added() test their members
// for null before use.
Player::Player(rt::EmptyTag) : world::TooltipObject(rt::EmptyTag{}) {
  // A blank player: every field null, 0 or false.
  __flags = 0;
  __familiar_flags = 0;
  staminaWarning = false;
  oxygenWarning = false;
  __location_id = 0;
}

// Presets as sticky those items whose type can be stored and which either weigh nothing or name a
// "storage" in their XML. A storable item of weight 2 without that attribute is left out. Without
// an item registry the map stays as it is.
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
  // vanityIds goes in empty and is filled by this call, so the vanity slots can be built only
  // after it.
  equipment = item::EquipmentSlots::fromXML(xml ? rt::Dynamic(xml) : rt::Dynamic(), vanityIds);
  equipment->addEventListener(rt::self(this, &Player::changeEquipment));
  equipment->addStateEventListener(rt::self(this, &Player::changeEqState));
  vanity = rt::make<item::EquipmentSlots>(vanityIds, nullptr);
  vanity->fireEquipHandlers = false;
  vanity->checkUnequip = false;
  vanity->addEventListener(rt::self(this, &Player::change_equipment_vanity));
}


// Looks the stat up with find() and treats a missing map, entry or value as 0, so callers can add
// the result without testing it.
int32_t Player::statOrZero(const rt::String& name) const {
  if (!stats || !stats->stats) return 0;
  const rt::Ref<Stat>* s = stats->stats->find(name);
  return s && *s ? (*s)->get() : 0;
}

// During a storm the result is a flat 15, and neither difficulty nor the "weight" stat counts.
// Otherwise the default weight is put on the difficulty's curve, held at 0 or above and rounded to
// nearest, and the stat is added unscaled: a curve value of 37.5 becomes 38, and a stat of 5 makes
// it 43. The floor of 0 applies before the stat, so a negative stat can still pull the sum below
// it.
int32_t Player::getCarryWeight() {
  if (stormInProgress()) return 15;
  rt::Ref<DifficultyMode> mode = difficulty ? difficulty : DifficultyMode::DEFAULT;
  const double m = mode ? DifficultyMode::modify(DEFAULT_WEIGHT, mode->capacityA, mode->capacityB) : DEFAULT_WEIGHT;
  return rt::floatToInt(std::floor(std::max(0.0, m) + 0.5)) + statOrZero(rt::String("weight"));
}

bool Player::stormInProgress() {
  return static_cast<bool>(effects::Storm::instance);

}

void Player::init() {
  // What the scripts below change is sent to the other players only for the
  // local player: the replication watchers send while the flag is raised.
  orvexfl::transition::ActionKeyScope local(isPlayer(true));
  rt::Ref<Player> self(this);
  rt::Ref<orvexfl::IXml> xml = getXml();
  Main::runEvent(rt::String("init"), self, xml, rt::Dynamic(self), nullptr, nullptr, nullptr);
  // Collects storage names as a set, so a storage shared by several stacks is updated once, and
  // only after the onGet scripts of all the stacks have run.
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
      // Runs for each stack that has an item definition, ahead of the seen check, so items
      // discovered earlier get their onGet script here as well.
      def->runEvent(rt::String("onGet"), self, rt::Dynamic(), nullptr, nullptr, nullptr);
      // A record still being read may have no seen map yet: nothing is marked.
      if (def->type == item::ItemCategory::none || !seen_items || seen_items->exists(def->id)) continue;
      if (popups) mining::seam::WindowOpener::open("itemFound", {def});
      // The item is marked seen even when popups are off, so it will not be announced later as a
      // new find.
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

// A remote player does not know its own name, so it is found by searching the running game's
// remote players for this very object. A player that is neither local nor listed gets a text from
// the language table instead.
rt::Ref<orvex::common::mutables::Mutable> Player::getUsername() {
  using orvex::common::mutables::Static;
  if (isPlayer(true)) return rt::make<Static>(rt::Dynamic(Main::getLocalName()));
  rt::Ref<Main> app = Main::running();
  if (app && app->remotePlayers)
    for (const rt::String& name : app->remotePlayers->keys())
      if (app->remotePlayers->get(name).object() == this) return rt::make<Static>(rt::Dynamic(name));
  return orvex::common::Lang::getText(rt::String("quests"), rt::String("unknown_reqs"));
}

// Returns null when no popup was made, either because one is still on the stage or because this is
// not the local player, so callers must test the result.
rt::Ref<orvexfl::ui::Popup> Player::showWarning(const rt::Dynamic& text) {
  // Warnings neither queue nor stack: one still on the stage drops the next.
  if (warning && warning->stageRaw()) return nullptr;
  if (!isPlayer(true)) return nullptr;
  // A text that is already a Mutable is passed on as the same object; anything else is wrapped in
  // a Static.
  rt::Ref<orvex::common::mutables::Mutable> t = text.as<orvex::common::mutables::Mutable>();
  if (!t) t = rt::make<orvex::common::mutables::Static>(text);
  auto popup = rt::make<orvexfl::ui::Popup>(128, 52, 0, t, kWarningColor, kWarningOutline, 20, 60, 20, nullptr, true,
                                            true);
  // Stored before the event goes out, so listeners find the popup in the field. This method does
  // not put it on the stage itself; the WARNING event hands it to whoever listens.
  warning = popup;
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(WARNING, rt::Dynamic(popup)));
  return popup;
}

// A given `target` takes precedence over the name in `locArg`. A teleport within the current area
// merely moves the body, while one to another area tears down the old place, moves, and shows the
// new one. Returns false if refused, and a null `fireEventArg` means that events are fired.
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
  // A target area is compared by identity, a name by the current area's id. With no current area
  // the move always counts as a change of area.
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
  // Rounds the inverse of the first child's horizontal scale: 0.5 gives 2, and 0.33 gives 3. A
  // missing child or a scale of 0 leaves 1, which also avoids a division by zero.
  double scale = 1;
  if (rt::Ref<orvexfl::Application> app = orvexfl::Application::instance; app && app->container &&
                                                                         app->container->get_numChildren() > 0)
    if (rt::Ref<platform::display::DisplayObject> first = app->container->getChildAt(0); first && first->get_scaleX() != 0)
      scale = std::floor(1 / first->get_scaleX() + 0.5);
  // A non-null prevLocation means that a return point is already pending. The position has to be
  // saved here, since setPosition() below overwrites it.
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
    // When mounted, it is the vehicle that gets the new position and scrolls the view; the
    // player's own position is left alone.
    if (rt::Ref<world::vehicle::Vehicle> v = vehicle) {
      v->setPosition(x, y, true);
      if (auto vr = rt::as<world::vehicle::VehicleRenderer>(v->renderer)) vr->updateScroll(true);
    } else {
      setPosition(x, y, true);
      onPositionChanged();
      if (auto r = rt::as<renderer::PlayerObjectRenderer>(renderer)) r->teleport();
    }
    // A move within the area ends here: no ARRIVING or TELEPORT event, no leave scripts, and a
    // return point saved above stays in place.
    return true;
  }
  rt::Ref<world::vehicle::Vehicle> riding = vehicle;
  if (current) {
    if (equipment) equipment->destroy(rt::Dynamic(self), false);
    if (riding && riding->equipment) riding->equipment->destroy(rt::Dynamic(riding), false);
  }
  if (rt::Ref<world::Area> a = getArea()) {
    // Both leave scripts run before destroyObject(), so they still find the player among the
    // area's objects.
    if (a->vehicle) a->vehicle->runEvent(self, rt::String("playerLeaveInterior"));
    rt::make<world::RunAction>(rt::String("onLeave"), rt::as<renderer::AreaRenderer>(a->renderer), self, 81, a)
        ->run(rt::Dynamic(), nullptr);
    if (a->objects) a->objects->destroyObject(self, nullptr, nullptr);
  }
  // The old sprites are kept in locals so that facing and animation can be copied later. Clearing
  // the fields means that a renderer found after showArea() is a new one.
  rt::Ref<lerps::LerpSpriteBase> oldSprite = renderer;
  renderer = nullptr;
  rt::Ref<lerps::LerpSpriteBase> oldVehicleSprite;
  if (riding) {
    oldVehicleSprite = riding->renderer;
    riding->renderer = nullptr;
  }
  // A caller may pass just a target area, in which case the name is taken from the area itself.
  if (loc.isNull() && to) loc = to->id;
  location = loc;
  setPosition(x, y, true);
  __location_id = to->__id;
  // The area arrived in decides whether the return point still holds
  // (its own "clearReturn", else whether it runs on both ways), before it
  // is shown: the move is announced with the return point it leaves.
  {
    rt::Ref<orvexfl::IXml> def = areaDefinition(to->id);
    const rt::String clear = def ? def->get(rt::String("clearReturn")) : rt::String();
    // An explicit attribute wins: "true" clears the return point and any other value keeps it,
    // even in an area with both neighbours. Without the attribute, an area with left and right
    // connections clears it, and one with only a left connection keeps it.
    if (!clear.isNull() ? clear == rt::String("true") : (to->left && to->right)) prevLocation = rt::String();
  }
  // ARRIVING goes out with the new location already set but before the area is shown; TELEPORT
  // follows once sprites and equipment are in place.
  if (fireEvent) dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(ARRIVING, rt::Dynamic(to)));
  showArea(scale, to, oldVehicleSprite);
  // The horizontal scale carries the facing, so copying it keeps the player turned the same way
  // after the change of area.
  if (oldSprite && renderer) {
    renderer->set_scaleX(oldSprite->get_scaleX());
    auto from = rt::as<renderer::PlayerRendererBase>(oldSprite);
    if (auto fresh = rt::as<renderer::PlayerRendererBase>(renderer); fresh && from) fresh->setAnimation(from->anim_id);
  }
  if (oldVehicleSprite && vehicle && vehicle->renderer) {
    rt::Ref<world::vehicle::Vehicle> v = vehicle;
    v->renderer->set_scaleX(oldVehicleSprite->get_scaleX());
    auto vr = rt::as<world::vehicle::VehicleRenderer>(v->renderer);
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

// Returns true if the movement may go on and false if a connection took the player. Borders are
// stored in tiles and scaled by TILE, and fromX holds the border for the vertical connections too.
// Movement must be towards the border, so someone standing beyond it but walking back is not sent
// through. Horizontal exits are tried first, so a diagonal step enters at most one connection.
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

// A vehicle decides alone, whatever the rider wears. On foot, a single worn item with canJump set
// to "true" is enough.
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

// Picks the usable flight item with the greatest height. The comparison is strict, so with heights
// 3, 5 and 5 the first 5 wins. The choice is remembered in _flight, but an area that forbids
// flying returns earlier and leaves _flight unchanged.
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

// The first worn item that allows jumping overrides the vehicle as the source of the cost. The
// result is text: "false" when there is no source, the name "default_jump_cost" when the source
// sets no cost, and otherwise the cost expression evaluated with this player's variables.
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

// While riding, the vehicle's area is the one that counts. Both links are weak, so the result is
// null once the area is gone.
rt::Ref<rt::Object> Player::currentArea() const {
  if (vehicle) return vehicle->area.lock();
  return area.lock();
}

int32_t Player::getLayer() { return world::ObjectLayer::PLAYER_LAYER; }

// A paused player blocks nothing. A spirit is blocked only while viewHidden is set, whether or not
// the player is hidden. Others are blocked unless the player is hidden and they lack seeHidden.
// With no object given, the hidden state alone decides.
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

// With `local` false every player qualifies; with true, only the one the running game holds as its
// own. Without a running game nobody is local.
bool Player::isPlayer(bool local) {
  if (!local) return true;
  rt::Ref<Main> app = Main::running();
  return app && app->player.get() == this;
}

// Keeps at most one of `object` and `structure` active. Each field is cleared before onExit() and
// set before onEnter(), so a callback that reads the player sees the state it is being told about.
// Going from an object to a structure, the first block exits the object and the second enters the
// structure.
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
    // The same structure is still overlapped, so there is no exit or enter, just a refreshed
    // tooltip.
    structure->updateTooltip(me);
  }
}

void Player::update_weight(const rt::Dynamic&) {
  if (!capacity) return;
  // Summed in 64 bits and clamped at the end, so large capacities cannot overflow. With a carry
  // weight of 40, two items scaled to 7.5 and a modifier of 3, the sum is 40 + 8 + 8 + 3 = 59.
  // Each item is rounded on its own, and a modifier that does not parse adds 0.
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

rt::Ref<world::vehicle::Vehicle> Player::set_vehicle(const rt::Ref<world::vehicle::Vehicle>& v) {
  if (v == vehicle) return v;
  {
    // The vehicle, its rider and the published position change together, so
    // a reader holding the lock never sees a vehicle and a foot position.
    rt::Mutex::Lock hold(*mutex);
    // The old vehicle's rider is cleared only if it is still this player, so someone who has since
    // taken the seat keeps it.
    if (vehicle && vehicle->rider.unsafeGet() == this) vehicle->rider = nullptr;
    vehicle = v;
    if (v) v->rider = rt::Ref<rt::Object>(this);
    snapshot();
  }
  // Sent after the lock is released, so listeners run without the mutex held. Dismounting sends a
  // null vehicle, and setting the same vehicle again sends nothing.
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(MOUNT, rt::Dynamic(v)));
  return v;
}

// Takes the lock that snapshot() relies on; set_vehicle() calls snapshot() directly because it
// already holds it.
void Player::__updatePos() {
  rt::Mutex::Lock hold(*mutex);
  snapshot();
}

void Player::snapshot() {
  // The caller holds `mutex`.
  const world::BaseObject* body = vehicle ? static_cast<const world::BaseObject*>(vehicle.get()) : this;
  __x = body->xPos;
  __y = body->yTile;
  // Bit 1 is set for a positive horizontal scale or a missing renderer, bit 2 for riding. An
  // unflipped player on foot gives 1, a flipped vehicle 2 and an unflipped vehicle 3.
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
  // Going from 0 to 3 items has delta 3 and count 3 and runs onGet; 3 to 5 has delta 2 and count 5
  // and runs neither script; 2 to 0 has count 0 and runs onLose. An event with both at 0 is no
  // change in holdings.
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

// A vehicle with a full inventory replaces the player's own while it is ridden; any other vehicle
// leaves the player's in use.
rt::Dynamic Player::currentInventory() {
  if (vehicle && vehicle->fullInventory) return rt::Dynamic(vehicle->fullInventory);
  return rt::Dynamic(inventory);
}

// Starts from SHOW_HAIR and lets each visible item adjust the level in slot order. Worn items
// covered by a vanity item are skipped, and the vanity items are counted afterwards.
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
      // On a dead player, items of the "head" slot do not count unless they set includeDeath to
      // "true"; other slots count either way.
      const bool counts = alive || itemSlot.view() != "head" ||
                          (worn->info->xml && worn->info->xml->get(rt::String("includeDeath")).view() == "true");
      if (counts) count(worn);
    }
  if (vanity && vanity->slot_ids)
    for (const rt::String& slot : vanity->slot_ids->items()) count(vanity->getItem(slot));
  return level;
}

void Player::updateColors(bool all) { dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE_COLORS, all ? 1 : 0)); }

// Does nothing when there is no sprite or it is of another kind, so the stat may change before the
// player is shown.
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
    if (Iteration::hasNext(it))
      first = Iteration::next(it).as<rt::Xml>();
  }
  if (first) {
    const rt::String cond = first->get(rt::String("if"));
    if (cond.isNull()) return first;
    try {
      rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
      world::Area::bindPlayerVariables(vars, rt::Dynamic(rt::Ref<Player>(this)));
      // Only a result equal to boolean true selects the element. Any other result, like an
      // exception, falls through to the entry id below.
      if (orvexfl::events::EventHandler::_execute(cond, vars) == rt::Dynamic(true)) return first;
    } catch (...) {
      // A failing condition counts as false.
    }
  }
  // A player without an entry id has no entry point to fall back on.
  return entry.isNull() ? nullptr : orvexfl::adv::ModHandler::getEntryById(entry);
}

// "false" sets NO_HAIR whatever the level was, while a number can only raise it: at level 2, "1"
// leaves 2 and "4" gives 4. Missing or unparsable text keeps the current level.
int32_t Player::parseShowHair(const rt::String& text, int32_t current) {
  if (text.isNull()) return current;
  if (text.view() == "false") return NO_HAIR;
  const std::optional<int32_t> v = rt::parseInt(text.view());
  return v ? std::max(*v, current) : current;
}

// Keeps colors whose luminance differs from `lum` by more than 0.1. Against 0.5, white (1.0)
// passes and mid grey 0x808080 (about 0.502) does not. A null entry counts as black.
bool Player::filterLum(double lum, const rt::Ref<ColorInfo>& entry) {
  return std::abs(luminance(entry ? entry->color : 0) - lum) > 0.1;
}

// The three weights add up to 1, so the result lies between 0 for black and 1 for white; pure red
// gives 0.299. Bits above the lower 24 are ignored.
double Player::luminance(int32_t c) {
  const double r = ((c >> 16) & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = (c & 0xFF) / 255.0;
  return (g * 0.587 + r * 0.299) + b * 0.114;
}

}  // namespace mining
