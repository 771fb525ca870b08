// The vehicle as a whole: construction from its definition, its life in an
// area, names, the per-second tick, script events, animations, music, and
// the binding table (one section per concern).
#include "mining/world/vehicle/Vehicle.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/IEquippable.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/mutable/MutableTemplate.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "mining/effects/Storm.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/transition/FadeOut.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::world::vehicle {

namespace {

// Floor for a vehicle's width and height in pixels. The constructor and `resetShape` both apply it
// under the same `fixSize` test, so a change to one has to be made in the other.
constexpr int32_t kTileSize = 16;

// A missing definition, missing XML and a missing attribute all give the same null string, so
// callers can ask for an attribute without checking `info` first.
rt::String attrOf(const rt::Ref<ObjectInfo>& info, const char* name) {
  return info && info->xml ? info->xml->get(rt::String(name)) : rt::String();
}
// An absent attribute matches no text. That sets the default of each flag: `!attrIs(info,
// "addExp", "false")` is true when addExp is missing, while `attrIs(info, "underground", "false")`
// is then false. The comparison is exact, so "False" does not count as "false".
bool attrIs(const rt::Ref<ObjectInfo>& info, const char* name, const char* text) {
  const rt::String v = attrOf(info, name);
  return !v.isNull() && v == rt::String(text);
}
// The integer of an attribute (0 when its text holds none), `absent` when
// it is not there.
int32_t intAttr(const rt::Ref<ObjectInfo>& info, const char* name, int32_t absent) {
  const rt::String v = attrOf(info, name);
  return v.isNull() ? absent : orvexfl::XmlAttr::parseInt(v);
}

// Null before the application exists or while its player is not a `Player`. Callers compare the
// result by identity to tell the local rider from others, so each has to allow for null.
rt::Ref<Player> localPlayer() {
  rt::Ref<Main> app = Main::current();
  return app ? rt::as<Player>(app->player) : nullptr;
}

}  // namespace

// The order of the steps matters: the inventory exists before the compound that lists it, the
// three limits before `resetParams` fills them, and fuel, slots and limits before the "init"
// script, which may look at them.
Vehicle::Vehicle(const rt::Ref<ObjectInfo>& def, int32_t x, int32_t y)
    : RideableObject(def, x, y) {
  overObjects = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  // The cast gives null for a definition of another kind. `resetParams` and `isPowered` test for
  // that, and later code reading `vinfo` must do so too.
  vinfo = rt::as<VehicleInfo>(def);
  stats = rt::make<mining::Stats>();
  light = nullptr;
  // Each side is raised separately: a 10 by 24 vehicle becomes 16 by 24.
  if (fixSize()) {
    _width = std::max<double>(_width, kTileSize);
    _height = std::max<double>(_height, kTileSize);
  }
  vertical = !attrIs(info, "type", "car");
  inventory = rt::make<mining::item::Inventory>();
  addExp = !attrIs(info, "addExp", "false");
  offX = intAttr(info, "offsetX", 0);
  offY = intAttr(info, "offsetY", 0);
  horizontal = true;
  aboveGround = attrIs(info, "underground", "false");
  auto members = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
  // A drone starts with an empty compound, so its own cargo is not reachable through
  // `fullInventory`, although `inventory` itself still exists.
  if (!isDrone()) members->push(inventory);
  fullInventory = rt::make<mining::item::CompoundInventory>(members);
  if (info && info->xml) equipment = mining::item::EquipmentSlots::fromXML(rt::Dynamic(info->xml), nullptr);
  // Without slots of its own the vehicle still has the (empty) slot list its
  // record holds.
  if (!equipment) equipment = rt::make<mining::item::EquipmentSlots>();
  {
    // The vehicle holds the slots and the slots hold these listeners, so a strong reference here
    // would form a cycle that keeps all of them alive. With the weak one, a listener that outlives
    // the vehicle fails to lock and does nothing.
    rt::WeakRef<Vehicle> self(this);
    equipment->addEventListener(rt::fn([self](rt::Dynamic slot, rt::Dynamic) {
      if (rt::Ref<Vehicle> v = self.lock()) v->changeEquipment(slot.toString());
    }));
    equipment->addStateEventListener(rt::fn([self](rt::Dynamic slot, rt::Dynamic) {
      if (rt::Ref<Vehicle> v = self.lock()) v->changeEqState(slot.toString());
    }));
  }
  _canDismount = !attrIs(info, "canDismount", "false");
  // Without an allowFamiliar attribute the answer follows `_canDismount`, so a vehicle the rider
  // cannot leave also refuses familiars. With canDismount="false" and allowFamiliar="true" the
  // familiar is still allowed. This line therefore has to come after the one that sets
  // `_canDismount`.
  _allowFamiliar = attrOf(info, "allowFamiliar").isNull() ? _canDismount : !attrIs(info, "allowFamiliar", "false");
  // Being a drone overrides whatever the attributes said, so this has to follow the lines that
  // read them.
  if (isDrone()) {
    hasO2 = true;
    _allowFamiliar = false;
  }
  // `resetParams` calls `set` on these three objects without a null check, so they are created
  // first.
  flight_height = rt::make<orvex::common::mutables::Mutable>();
  max_depth = rt::make<orvex::common::mutables::Mutable>();
  efficiency = rt::make<orvex::common::mutables::Mutable>();
  resetParams();
  const rt::String named = attrOf(info, "fuelName");
  fuelName = !named.isNull() ? named : rt::String(isPowered() ? "power" : "fuel");
  // A battery vehicle starts with a full charge, any other with an empty tank. `vinfo` can be read
  // here because `isPowered` answers false without it. The field is written directly, so no fuel
  // change is reported during construction.
  fuel = isPowered() ? std::clamp(vinfo->fuel, 0, kMaxFuel) : 0;
  hitDamage = intAttr(info, "hitDamage", 0);
  // The script runs without an actor. Cargo it adds does not reach `item_added`, whose listener is
  // attached on the next line, and values it gives the three mining fields are overwritten below.
  // Changes it makes to `fuel` or `hitDamage` stay.
  runEvent(nullptr, rt::String("init"));
  inventory->addEventListener(mining::item::ItemEvent::ITEM_ADDED, rt::self(this, &Vehicle::item_added));
  // Without the attribute the strength is 0, which means no digging, while speed and fuel cost
  // fall back to 1.
  mine_power = intAttr(info, "mine", 0);
  mine_speed = intAttr(info, "mine_speed", 1);
  mine_fuel = intAttr(info, "mine_fuel", 1);
}

// Puts the definition's own limits back in force. Each is stored with a null source, so a limit
// that equipment had set under its item id is replaced. Code calling this on an equipped vehicle
// has to apply the equipment's limits again afterwards.
void Vehicle::resetParams() {
  using orvex::common::Pair;
  // The definition's height can be null, which means no ceiling. In that case the Mutable holds
  // null itself and not a Pair with a null value, so readers must test it before taking the pair
  // apart.
  if (vinfo && !vinfo->flight_height.isNull())
    flight_height->set(rt::Dynamic(rt::make<Pair>(rt::Dynamic(), vinfo->flight_height)));
  else
    flight_height->set(rt::Dynamic());
  max_depth->set(rt::Dynamic(rt::make<Pair>(rt::Dynamic(), rt::Dynamic(vinfo ? vinfo->max_depth : 80))));
  double e = 1;
  if (const rt::String text = attrOf(info, "efficiency"); !text.isNull()) {
    // The text "2" halves fuel use, and "0.5" doubles it.
    e = rt::Std::parseFloat(text);
    // Fuel use is divided by it: a value that is no positive number counts
    // as 1.
    if (!std::isfinite(e) || e <= 0) {
      // The finite test is needed beside `e <= 0` because a NaN compares false with everything and
      // would pass as a divisor. `info` cannot be null here, since `attrOf` gave a text from it.
      RT_TRACE(rt::Dynamic(rt::String("Bad vehicle efficiency \"" + text.std() + "\" in " + info->id.std())));
      e = 1;
    }
  }
  efficiency->set(rt::Dynamic(rt::make<Pair>(rt::Dynamic(), rt::Dynamic(e))));
}

// The floor applies by default, also without a definition. One definition id and the attribute
// allowUndersize="true" are the two ways out, and both leave the size as the tile gives it, even
// 0.
bool Vehicle::fixSize() {
  if (!info) return true;
  return info->id != rt::String("kv.warrior") && !attrIs(info, "allowUndersize", "true");
}


// Decides both the fuel name and the starting charge in the constructor. A capacity of 100 with no
// "fuel" or "recipe" child gives "power" and a charge of 100; adding a "fuel" child turns that
// into "fuel" and 0, unless fuelName names something else.
bool Vehicle::isPowered() {
  if (!vinfo || vinfo->fuel < 1) return false;
  if (attrIs(info, "useBatteries", "false")) return false;
  return !hasEvent(rt::String("fuel")) && !hasEvent(rt::String("recipe"));
}

// Asks the iterator whether a first element exists and takes none from it. Missing XML and a null
// iterator both count as no such child.
bool Vehicle::hasEvent(const rt::String& name) {
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  if (!xml) return false;
  const rt::Dynamic it = xml->elementsNamed(name);
  return !it.isNull() && orvex::common::iteratorHasNext(it);
}

// ---- life in an area ----

void Vehicle::addedToArea() {
  RideableObject::addedToArea();
  onPositionChanged();
  rt::Ref<Player> local = localPlayer();
  // Covers a vehicle that enters an area with the local player already seated, where no mount
  // follows that would open the HUD.
  if (player && local && player.get() == local.get()) showGUI();
  rt::Ref<Area> here = getArea();
  rt::Ref<Area> standing = local ? local->getArea() : nullptr;
  if (!here || !standing || !standing->renderer || here->id.isNull()) return;
  // The station sprite is for a local player standing in the station area that belongs to the
  // vehicle's area. With the vehicle in "moon", it is shown when the player's area is
  // "moon.station" and not when the player is in "moon" itself.
  if (standing->id != here->id + rt::String(".station")) return;
  rt::Ref<platform::display::DisplayObject> st = rt::as<platform::display::DisplayObject>(getStation());
  rt::Ref<renderer::AreaRenderer> r = standing->renderer;
  if (!st || !r->parallax_back) return;
  // Index 0 puts the sprite behind everything already in the background container. It is then
  // listed in `loopSprites`, an array created on first use.
  r->parallax_back->addChildAt(st, 0);
  if (!r->loopSprites) r->loopSprites = rt::make<rt::Array<rt::Ref<platform::display::DisplayObject>>>();
  r->loopSprites->push(st);
}

void Vehicle::removedFromArea(const rt::Ref<rt::Object>& a) {
  RideableObject::removedFromArea(a);
  if (gui) {
    destroyGUI();
    hideTooltip();
  }
  // Overlap is cleared for a ridden vehicle only; a parked one skips this.
  if (player) clearOverlap();
  // The sprite sits in the display tree of another area's renderer, so leaving the vehicle's own
  // area does not take it away and it is detached by hand. Clearing the field lets `getStation`
  // build a new sprite when the vehicle enters an area again.
  if (station) {
    if (rt::Ref<platform::display::DisplayObject> st = rt::as<platform::display::DisplayObject>(station))
      if (rt::Ref<platform::display::DisplayObjectContainer> parent = st->get_parent()) parent->removeChild(st);
    station = nullptr;
  }
}

rt::Ref<lerps::LerpSpriteBase> Vehicle::createRenderer() {
  // A rider's familiar is brought up or hidden at the moment the controller is made, according to
  // `_allowFamiliar`. A parked vehicle has no rider and skips this.
  if (rt::Ref<Player> rider = rt::as<Player>(player); rider && rider->familiar) {
    if (_allowFamiliar) {
      rider->familiar->init();
    } else {
      rider->familiar->hide();
    }
  }
  return rt::create<VehicleRenderer>(rt::Ref<Vehicle>(this));
}

void Vehicle::destroy(const rt::Dynamic& a, const rt::Dynamic& b) {
  rt::Ref<Area> here = getArea();
  // Outside an area there is no object layer to leave. `here` is kept for the rest of the method,
  // because the rider is taken off before the vehicle is removed and the removal must go to this
  // same area.
  if (!here) return;
  rt::Ref<rt::Object> killer = a.as<rt::Object>();
  rt::Ref<rt::Object> element = b.as<rt::Object>();
  if (player) {
    checkDroneArea();
    // The rider's body is in another area than the drone, so the view has to change and the work
    // waits for the fade. The callback holds the vehicle, its area, the killer and the element
    // strongly, so they still exist when it runs. The return below keeps the vehicle from being
    // destroyed a second time at once.
    if (droneArea && droneArea.get() != here.get()) {
      rt::Ref<Vehicle> self(this);
      rt::make<orvexfl::transition::FadeOut>(rt::fn([self, here, killer, element]() {
                                               self->doDismount(true);
                                               if (here->objects) here->objects->destroyObject(self, killer, element);
                                             }),
                                             15);
      return;
    }
    doDismount(true);
  }
  if (here->objects) here->objects->destroyObject(rt::Ref<Vehicle>(this), killer, element);
}

// Takes the size from the definition's tile and leaves 0 by 0 when there is none. A 40 by 8 tile
// gives 40 by 16, or 40 by 8 when undersize is allowed; no tile gives 16 by 16, or 0 by 0 with
// undersize allowed.
void Vehicle::resetShape() {
  double w = 0, h = 0;
  if (rt::Ref<AttackableInfo> ai = getAttackInfo(); ai && !ai->tile.isNull()) {
    if (rt::Ref<tiles::Tile> t = tiles::Tile::get(ai->tile)) {
      w = t->getWidth();
      h = t->getHeight();
    }
  }
  if (fixSize()) {
    w = std::max<double>(w, kTileSize);
    h = std::max<double>(h, kTileSize);
  }
  reshape(w, h);
}

bool Vehicle::isPlayer(bool local) {
  // The seated rider, else the player whose vehicle this is.
  rt::Ref<rt::Object> who = player ? player : rider.lock();
  if (!who) return false;
  if (rt::Ref<BaseObject> p = rt::as<BaseObject>(who)) return p->isPlayer(local);
  // A rider that is not a `BaseObject` cannot be asked. It counts as a player, but not as the
  // local one.
  return !local;
}

// With `__WRITE_IDS` set this asks `isPlayer(false)`, so any player keeps the vehicle out of the
// record; otherwise it asks `isPlayer(true)` and only the local one does. Since `isPlayer` falls
// back on the weak `rider`, a vehicle with an empty `player` can also be kept out.
bool Vehicle::canSave() { return !isPlayer(!Area::__WRITE_IDS); }
bool Vehicle::isBack() { return true; }
bool Vehicle::hasPriority(const rt::Ref<rt::Object>& p, bool mode) {
  // With `mode` set the vehicle gives way without asking the base class.
  if (mode) return false;
  return RideableObject::hasPriority(p, mode);
}
rt::String Vehicle::getDefaultBlood() { return rt::String("vehicle.death"); }
bool Vehicle::canFlip() { return false; }
int32_t Vehicle::getLayer() { return 3; }

// ---- script events, tick, animation, music ----

rt::Dynamic Vehicle::runEvent(const rt::Ref<rt::Object>& actor, const rt::String& name,
                              const rt::Ref<rt::Function>& continuation, const rt::String& varName,
                              const rt::Dynamic& varValue) {
  rt::Ref<Player> local = localPlayer();
  // With an actor the flag is true for the local player alone. Without one, as for "init" in the
  // constructor, it is true only when there is no local player. The scope object lives until the
  // function returns, so the flag covers the whole base call.
  orvexfl::transition::ActionKeyScope flag(actor ? (local && actor.get() == local.get()) : !local);
  return RideableObject::runEvent(actor, name, continuation, varName, varValue);
}

void Vehicle::handleSecond() {
  if (!player) return;
  // A strong copy, because the scripts run below may take the rider off and clear `player`. The
  // later steps of this tick still get the rider it began with.
  rt::Ref<rt::Object> rider = player;
  rt::Ref<Player> local = localPlayer();
  const bool isLocal = local && rider.get() == local.get();
  orvexfl::transition::ActionKeyScope flag(isLocal);
  if (isLocal) {
    // The local player's own buffs and script tick from here, ahead of the vehicle's. For a remote
    // rider these two steps are skipped, while the vehicle's script, the overlapped objects and
    // the worn items still tick.
    if (local->stats) local->stats->handleSecond();
    if (local->info && local->info->xml)
      Main::runEvent(rt::String("handleSecond"), local, local->info->xml, rt::Dynamic(local), nullptr, nullptr,
                     nullptr);
  }
  runEvent(rider, rt::String("second"));
  if (overObjects) {
    // The list is taken before the first `overlapSecond` call, so the loop does not go back to
    // `overObjects` while the objects' handlers run.
    const auto list = overObjects->items();
    for (const rt::Ref<rt::Object>& o : list)
      if (rt::Ref<world::Object> obj = rt::as<world::Object>(o)) obj->overlapSecond(rider);
  }
  updateMusic();
  if (equipment) {
    const rt::Ref<rt::Array<rt::String>> ids = equipment->slot_ids;
    // The length and the slot's item are read again on each turn, since an item's script may
    // change what is worn. Empty slots and items without a definition are passed over.
    for (int32_t i = 0; ids && i < ids->length(); ++i) {
      rt::Ref<mining::item::Item> it = equipment->getItem(ids->get(i));
      if (it && it->info)
        it->info->runEvent(rt::String("handleSecond"), rider, rt::Dynamic(it), nullptr, nullptr, nullptr);
    }
  }
}

void Vehicle::updateMusic() {
  rt::Ref<Player> local = localPlayer();
  // Music belongs to the local player's view, so a vehicle ridden by someone else must not touch
  // it.
  if (!player || !local || player.get() != local.get()) return;
  // While a storm instance exists, or when the vehicle is in no area, the current track is left
  // alone.
  if (effects::Storm::instance || !getArea()) return;
  if (player.get() != local.get()) return;
  if (orvexfl::adv::sound::Music::current) orvexfl::adv::sound::Music::current->_update();
}

// Each path calls `completion` once: at once without a controller, at once after switching to idle
// when the state has no known animation, and otherwise from the animation's own end. Callers can
// therefore chain on it without knowing whether anything was drawn.
void Vehicle::playAnim(const rt::String& state, const rt::Ref<rt::Function>& completion) {
  static const rt::Atom kSetAnimation("setAnimation"), kLoop("loop"), kOnComplete("onComplete"),
      kPlayIdle("playIdle");
  if (!renderer) {
    if (completion) completion->call({});
    return;
  }
  const rt::Dynamic r{renderer};
  rt::String id;
  // Without attack information `id` stays null, which leads to the idle path below.
  if (rt::Ref<AttackableInfo> ai = getAttackInfo()) id = ai->getAnim(state, animPrefix);
  if (!id.isNull() && tiles::TileAnimation::find(id)) {
    rt::ByName::callReflected(r, kSetAnimation, {rt::Dynamic(id)});
    // Looping is turned off so that the animation comes to an end, which is what `onComplete`
    // waits for.
    rt::ByName::setReflectField(r, kLoop, rt::Dynamic(false));
    // The controller will hold this callback, so a strong reference back to it would keep both
    // alive. It also lets `completion` drop the controller: the lock then fails and no idle
    // animation is asked for.
    rt::WeakRef<rt::Object> weak(renderer);
    rt::Ref<rt::Function> done = rt::fn([weak, completion]() {
      if (completion) completion->call({});
      if (rt::Ref<rt::Object> s = weak.lock()) rt::ByName::callReflected(rt::Dynamic(s), kPlayIdle);
    });
    rt::ByName::setReflectField(r, kOnComplete, rt::Dynamic(done));
    return;
  }
  rt::ByName::callReflected(r, kPlayIdle);
  if (completion) completion->call({});
}

// ---- names ----

rt::String Vehicle::set_name(const rt::String& text) {
  // Null and an empty text count as different names, so each side is tested for null before the
  // texts are compared.
  const bool same = text.isNull() ? name.isNull() : (!name.isNull() && text == name);
  // An unchanged name does nothing. A listener that writes the same text back in answer to the
  // event therefore does not start another round.
  if (!same) {
    name = text;
    if (renderer) rt::ByName::callReflected(rt::Dynamic(renderer), rt::Atom("updateModifier"));
    dispatchEvent(rt::make<rt::Event>(CHANGE_LABEL));
  }
  return text;
}

// "m&Rex" gives "Rex", "Rex" stays "Rex", and "a&b&c" gives "b&c" because only the first "&"
// splits. "m&" and an empty text both give null, not an empty string, which is what lets
// `getTitle` fall back to the definition's title with a single null test.
rt::String Vehicle::getName() {
  if (name.isNull()) return rt::String();
  const std::string_view v = name.view();
  const size_t amp = v.find('&');
  if (amp == std::string_view::npos) return v.empty() ? rt::String() : name;
  if (amp + 1 >= v.size()) return rt::String();
  return rt::String(v.substr(amp + 1));
}

// Unlike `getName`, this keeps the part before the "&". Text read here and written back through
// `setLabel` keeps its item parameters, whereas writing back the result of `getName` would drop
// them.
rt::String Vehicle::getLabel() { return name; }
void Vehicle::setLabel(const rt::String& text) { set_name(text); }
bool Vehicle::hasName() { return attrIs(info, "includeName", "true"); }
rt::Ref<rt::Object> Vehicle::getOwner() { return player; }
rt::Ref<VehicleInfo> Vehicle::getInfo() { return rt::as<VehicleInfo>(info); }
rt::Ref<orvexfl::IXml> Vehicle::getXml() {
  // Unlike the attribute helpers, which treat a missing definition as missing attributes, this
  // throws. A definition without XML still gives null, so callers have to test the result.
  if (!info) rt::throwNullReference();
  return info->xml;
}
rt::String Vehicle::getId() { return Object::getId(); }

rt::Ref<rt::Object> Vehicle::getTitle(const rt::Ref<rt::Object>& who) {
  // The windows show the name players gave the vehicle in place of its kind.
  if (const rt::String shown = getName(); !shown.isNull())
    return rt::make<orvex::common::mutables::Static>(rt::Dynamic(shown));
  // This is the vehicle's own variable map and not a copy, so whatever `setPlayerVariables` puts
  // there for the asking player is still there after the call. With no map the title is built
  // without player variables.
  rt::Ref<rt::DynStringMap> scope = vars;
  if (rt::Ref<Player> p = rt::as<Player>(who); p && scope) npc::NPCEventHandler::setPlayerVariables(scope, p);
  return info ? rt::Ref<rt::Object>(info->getTitle(scope)) : nullptr;
}

// A plain value may equal either `first` or `second`. A template object is looked into, and its
// inner `mutable_` is compared with `first` alone, so a template around `second` gives false.
bool Vehicle::isM(const rt::Dynamic& value, const rt::Dynamic& first, const rt::Dynamic& second) {
  if (value == first || value == second) return true;
  using orvex::common::mutables::MutableTemplate;
  using orvex::common::mutables::MutableTemplateStatic;
  if (rt::Ref<MutableTemplate> t = value.as<MutableTemplate>()) return rt::Dynamic(t->mutable_) == first;
  if (rt::Ref<MutableTemplateStatic> t = value.as<MutableTemplateStatic>()) return rt::Dynamic(t->mutable_) == first;
  return false;
}

// ---- binding table, one section per concern ----

RT_REGISTER(Vehicle, "com.tamsinvoll.mining.world.vehicle.Vehicle", RideableObject)
void Vehicle::__reflect(rt::ClassBuilder<Vehicle>& b) {
  // Scripts reach the class by these names. `fuel`, `name` and `droneArea` are properties, so a
  // write by name goes through `setFuel`, `set_name` or `set_droneArea` and gets their clamping
  // and events. A member pointer carries no default arguments, so the defaults in the header are
  // repeated with `rt::opt`; change both together. The cast on `health` is needed because a
  // pointer to an inherited member has the base class's type.
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>()
      .implements(ILabelled::__staticClass())
      .implements(structure::IFuelable::__staticClass())
      .implements(IEquippable::__staticClass())
      .staticField("UPDATE_FUEL", &Vehicle::UPDATE_FUEL)
      .staticField("UPDATE_MOUNT", &Vehicle::UPDATE_MOUNT)
      .staticField("BLOCKING", &Vehicle::BLOCKING);
  // Fields, in declaration order.
  b.field("player", &Vehicle::player)
      .field("fullInventory", &Vehicle::fullInventory)
      .field("equipment", &Vehicle::equipment)
      .field("_offsetY", &Vehicle::_offsetY)
      .field("vertical", &Vehicle::vertical)
      .field("inventory", &Vehicle::inventory)
      .field("flight_height", &Vehicle::flight_height)
      .field("max_depth", &Vehicle::max_depth)
      .field("efficiency", &Vehicle::efficiency)
      .field("horizontal", &Vehicle::horizontal)
      .field("aboveGround", &Vehicle::aboveGround)
      .property("fuel", &Vehicle::getFuel, &Vehicle::setFuel)
      .field("offX", &Vehicle::offX)
      .field("offY", &Vehicle::offY)
      .field("fuelName", &Vehicle::fuelName)
      .property("name", &Vehicle::getLabel, &Vehicle::set_name)
      .field("hitDamage", &Vehicle::hitDamage)
      .field("_allowFamiliar", &Vehicle::_allowFamiliar)
      .field("_canDismount", &Vehicle::_canDismount)
      .field("blocking", &Vehicle::blocking)
      .field("addExp", &Vehicle::addExp)
      .property("droneArea", &Vehicle::droneArea, &Vehicle::getDroneArea, &Vehicle::set_droneArea)
      .field("droneX", &Vehicle::droneX)
      .field("droneY", &Vehicle::droneY)
      .field("__drone_area_id", &Vehicle::__drone_area_id)
      .field("dronePrevArea", &Vehicle::dronePrevArea)
      .field("dronePrevX", &Vehicle::dronePrevX)
      .field("dronePrevY", &Vehicle::dronePrevY)
      .field("tileMap", &Vehicle::tileMap)
      .field("gui", &Vehicle::gui)
      .field("object", &Vehicle::object)
      .field("structure", &Vehicle::structure)
      .field("overObjects", &Vehicle::overObjects)
      .field("overStructure", &Vehicle::overStructure)
      .field("overEnemies", &Vehicle::overEnemies)
      .field("station", &Vehicle::station)
      .field("bg", &Vehicle::bg)
      .field("mine_power", &Vehicle::mine_power)
      .field("mine_speed", &Vehicle::mine_speed)
      .field("mine_fuel", &Vehicle::mine_fuel)
      .field("mineSlot", &Vehicle::mineSlot)
      .field("abilities", &Vehicle::abilities)
      .field("vinfo", &Vehicle::vinfo)
      .field("stats", &Vehicle::stats)
      .field("health", static_cast<int32_t Vehicle::*>(&Vehicle::health));
  // The object, its life in an area, names, tick, record.
  b.method("createRenderer", &Vehicle::createRenderer)
      .method("addedToArea", &Vehicle::addedToArea)
      .method("removedFromArea", &Vehicle::removedFromArea)
      .method("destroy", &Vehicle::destroy, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .method("isPlayer", &Vehicle::isPlayer, rt::opt(false))
      .method("canSave", &Vehicle::canSave)
      .method("isBack", &Vehicle::isBack)
      .method("hasPriority", &Vehicle::hasPriority)
      .method("getDefaultBlood", &Vehicle::getDefaultBlood)
      .method("canFlip", &Vehicle::canFlip)
      .method("getLayer", &Vehicle::getLayer)
      .method("write", &Vehicle::write)
      .method("read", &Vehicle::read)
      .method("writeInner", &Vehicle::writeInner)
      .method("readInner", &Vehicle::readInner)
      .method("resetShape", &Vehicle::resetShape)
      .method("runEvent", &Vehicle::runEvent, rt::opt(rt::Ref<rt::Function>()), rt::opt(rt::String()),
              rt::opt(rt::Dynamic()))
      .method("getName", &Vehicle::getName)
      .method("getOwner", &Vehicle::getOwner)
      .method("getInfo", &Vehicle::getInfo)
      .method("getXml", &Vehicle::getXml)
      .method("getId", &Vehicle::getId)
      .method("getTitle", &Vehicle::getTitle)
      .property("label", &Vehicle::getLabel, &Vehicle::setLabel)
      .method("getLabel", &Vehicle::getLabel)
      .method("setLabel", &Vehicle::setLabel)
      .method("set_name", &Vehicle::set_name)
      .method("hasName", &Vehicle::hasName)
      .staticMethod("isM", &Vehicle::isM)
      .method("resetParams", &Vehicle::resetParams)
      .method("fixSize", &Vehicle::fixSize)
      .method("handleSecond", &Vehicle::handleSecond)
      .method("playAnim", &Vehicle::playAnim, rt::opt(rt::Ref<rt::Function>()))
      .method("updateMusic", &Vehicle::updateMusic)
      .method("isPowered", &Vehicle::isPowered)
      .method("hasEvent", &Vehicle::hasEvent)
      .method("spawnVehicle", &Vehicle::spawnVehicle);
  // Mounting and drones
  b.method("mount", &Vehicle::mount)
      .method("canMount", &Vehicle::canMount, rt::opt(true))
      .method("preMount", &Vehicle::preMount)
      .method("doMount", &Vehicle::doMount, rt::opt(false))
      .method("onMount", &Vehicle::onMount)
      .method("fakeMount", &Vehicle::fakeMount)
      .method("setPlayer", &Vehicle::setPlayer)
      .method("dismount", &Vehicle::dismount, rt::opt(false))
      .method("__dismount", &Vehicle::__dismount)
      .method("dismountInterior", &Vehicle::dismountInterior)
      .method("doDismount", &Vehicle::doDismount, rt::opt(false))
      .method("onDismount", &Vehicle::onDismount)
      .method("fakeDismount", &Vehicle::fakeDismount)
      .method("dismountPos", &Vehicle::dismountPos)
      .method("droneDismount", &Vehicle::droneDismount)
      .method("set_droneArea", &Vehicle::set_droneArea)
      .method("checkDroneArea", &Vehicle::checkDroneArea)
      .method("isDrone", &Vehicle::isDrone)
      .method("hasControl", &Vehicle::hasControl)
      .method("isMounted", &Vehicle::isMounted)
      .method("canDismount", &Vehicle::canDismount)
      .method("dismountPriority", &Vehicle::dismountPriority)
      .method("showDismount", &Vehicle::showDismount)
      .method("showGUI", &Vehicle::showGUI)
      .method("destroyGUI", &Vehicle::destroyGUI)
      .method("hideGUI", &Vehicle::hideGUI)
      .method("smoothCamera", &Vehicle::smoothCamera)
      .method("showWarning", &Vehicle::showWarning)
      .method("updateFullInventory", &Vehicle::updateFullInventory)
      .method("canPlacePlayer", &Vehicle::canPlacePlayer);
  // Movement and tile contact
  b.method("canJump", &Vehicle::canJump)
      .method("flyWater", &Vehicle::flyWater)
      .method("isFlying", &Vehicle::isFlying)
      .method("hitTile", &Vehicle::hitTile)
      .method("hitTileFall", &Vehicle::hitTileFall)
      .method("canFly", &Vehicle::canFly)
      .method("changePosition", &Vehicle::changePosition)
      .method("onPositionChanged", &Vehicle::onPositionChanged)
      .method("moveRenderer", &Vehicle::moveRenderer, rt::opt(false))
      .method("canStandOn", &Vehicle::canStandOn)
      .method("hasBackTile", &Vehicle::hasBackTile)
      .method("canEnterTile", &Vehicle::canEnterTile)
      .method("_checkTile", &Vehicle::_checkTile)
      .method("getHitbox", &Vehicle::getHitbox, rt::opt(false))
      .method("enterTileWalk", &Vehicle::enterTileWalk)
      .method("isUnderwater", &Vehicle::isUnderwater)
      .method("isAboveFlightHeight", &Vehicle::isAboveFlightHeight)
      .method("_isFlying", &Vehicle::_isFlying)
      .method("getTileById", &Vehicle::getTileById)
      .method("runPositionChanged", &Vehicle::runPositionChanged);
  // Overlap, combat and health
  b.method("projectileKillCollect", &Vehicle::projectileKillCollect)
      .method("onDeath", &Vehicle::onDeath)
      .method("autoHeal", &Vehicle::autoHeal)
      .method("getDefense", &Vehicle::getDefense)
      .method("getDefenseElement", &Vehicle::getDefenseElement)
      .method("modifyAttack", &Vehicle::modifyAttack)
      .method("loseHealth", &Vehicle::loseHealth, rt::opt(0), rt::opt(rt::Dynamic()), rt::opt(rt::Ref<Element>()),
              rt::opt(0.0), rt::opt(true))
      .method("knockback", &Vehicle::knockback, rt::opt(false))
      .method("isBlocking", &Vehicle::isBlocking)
      .method("canCritical", &Vehicle::canCritical)
      .method("attackPower", &Vehicle::attackPower)
      .method("canAttack", &Vehicle::canAttack)
      .method("projectileCanHurt", &Vehicle::projectileCanHurt)
      .method("checkObjectStructure", &Vehicle::checkObjectStructure)
      .method("_overStructure", &Vehicle::_overStructure)
      .method("getStructure", &Vehicle::getStructure, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .method("overObject", &Vehicle::overObject)
      .method("updateOverlap", &Vehicle::updateOverlap)
      .method("clearOverlap", &Vehicle::clearOverlap)
      .method("objectOverlapCheck", &Vehicle::objectOverlapCheck)
      .method("_objectOverlapCheck", &Vehicle::_objectOverlapCheck)
      .method("healthRestoringItem", &Vehicle::healthRestoringItem)
      .method("isCollectable", &Vehicle::isCollectable);
  // Fuel, weight and cargo
  b.method("updateFuel", &Vehicle::updateFuel)
      .method("addFuel", &Vehicle::addFuel)
      .method("canAddFuel", &Vehicle::canAddFuel)
      .method("getFuel", &Vehicle::getFuel)
      .method("getFuelName", &Vehicle::getFuelName)
      .method("getFuelPercent", &Vehicle::getFuelPercent)
      .method("getMaxFuel", &Vehicle::getMaxFuel)
      .method("getMultiplier", &Vehicle::getMultiplier)
      .method("getUsableFuel", &Vehicle::getUsableFuel)
      .method("hasFuel", &Vehicle::hasFuel)
      .method("playFuelSFX", &Vehicle::playFuelSFX)
      .method("refuel", &Vehicle::refuel)
      .method("setFuel", &Vehicle::setFuel)
      .method("useFuel", &Vehicle::useFuel, rt::opt(1))
      .method("burnsFuel", &Vehicle::burnsFuel)
      .method("getWeight", &Vehicle::getWeight)
      .method("getAddWeight", &Vehicle::getAddWeight)
      .method("isOverweight", &Vehicle::isOverweight)
      .method("getInventory", &Vehicle::getInventory)
      .method("getBaseInventory", &Vehicle::getBaseInventory)
      .method("getWatchInventory", &Vehicle::getWatchInventory)
      .method("item_added", &Vehicle::item_added)
      .method("manageInventory", &Vehicle::manageInventory, rt::opt(rt::Ref<rt::Object>()));
  // Equipment and abilities
  b.method("getEquipment", &Vehicle::getEquipment)
      .method("changeEquipment", &Vehicle::changeEquipment)
      .method("changeEqState", &Vehicle::changeEqState)
      .method("updateEquipment", &Vehicle::updateEquipment)
      .method("useEquipment", &Vehicle::useEquipment, rt::opt(rt::Ref<rt::Object>()))
      .method("manageEquipment", &Vehicle::manageEquipment, rt::opt(rt::Ref<rt::Object>()))
      .method("updateModifier", &Vehicle::updateModifier)
      .method("setAbility", &Vehicle::setAbility)
      .method("removeAbility", &Vehicle::removeAbility)
      .method("getAbility", &Vehicle::getAbility)
      .method("getAction", &Vehicle::getAction)
      .method("getRenderer", &Vehicle::getRenderer)
      .staticField("equipmentCalls", &Vehicle::equipmentCalls);
  // Interaction and station
  b.method("getDefaultTooltip", &Vehicle::getDefaultTooltip)
      .method("canInteract", &Vehicle::canInteract)
      .method("canInteractStructure", &Vehicle::canInteractStructure)
      .method("getInteractBounds", &Vehicle::getInteractBounds)
      .method("checkTooltip", &Vehicle::checkTooltip)
      .method("showTooltip", &Vehicle::showTooltip)
      .method("doOperate", &Vehicle::doOperate)
      .method("getBGAnim", &Vehicle::getBGAnim)
      .method("_onOperate", &Vehicle::_onOperate)
      .method("getStation", &Vehicle::getStation);
}

}  // namespace mining::world::vehicle
