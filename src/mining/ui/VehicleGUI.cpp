/*
 * Assembles the riding HUD and routes its hotkeys. `_init` locks the weakly held vehicle, lets the
 * base build with the vehicle's display tile, then puts bars, projectiles, buttons and clock on
 * level 2, asking `include` about each. The build helpers decide the details from the vehicle's
 * XML attributes, equipment slots and attack list, and `getAttack` ties a slotless button to one
 * attack through a polling cooldown bar. A hotkey press tries the vehicle's ability, then
 * equipping the vehicle, then the base behaviour.
 */
#include "mining/ui/VehicleGUI.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/ui/DualO2Bar.hpp"
#include "mining/ui/FuelBar.hpp"
#include "mining/ui/HealthBar.hpp"
#include "mining/ui/Hotkey.hpp"
#include "mining/ui/IconButton.hpp"
#include "mining/ui/O2HealthBar.hpp"
#include "mining/ui/OxygenBar.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/ui/StaminaBar.hpp"
#include "mining/ui/VehicleGUIValueBar.hpp"
#include "mining/ui/VehicleHealthBar.hpp"
#include "mining/world/IOxygen.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {
using platform::display::DisplayObject;

// A missing vehicle, definition or XML gives a null string, which `isTrue` treats as false, so
// callers need no checks of their own.
rt::String attrOf(const rt::Ref<world::vehicle::Vehicle>& v, const char* name) {
  if (!v || !v->info || !v->info->xml) return rt::String();
  return v->info->xml->get(rt::String(name));
}

bool isTrue(const rt::String& s) { return s == rt::String("true"); }

bool hasSlot(const rt::Ref<world::vehicle::Vehicle>& v, const char* slot) {
  return v && v->equipment && v->equipment->get(rt::String(slot));
}
}  // namespace

VehicleGUI::VehicleGUI(const rt::Ref<rt::Object>& player, const rt::Ref<world::vehicle::Vehicle>& v) : GUI(player), vehicle(v) {}

// When the vehicle or its definition is gone, the rule is asked with a null XML rather than
// skipped.
bool VehicleGUI::include(const rt::String& name) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle.lock();
  return PlayerGUI::includeIn(v && v->info ? v->info->xml : nullptr, name);
}

void VehicleGUI::_init(const rt::Ref<tiles::Tile>&) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle.lock();
  const rt::String display = v && v->info ? v->info->getDisplayTile() : rt::String();
  GUI::_init(tiles::Tile::_get(display));
  // The base is initialised before this return, so a HUD whose vehicle has gone still has its base
  // parts.
  if (!v) return;
  rt::Ref<rt::Object> rider = player.lock();

  if (includeBars()) buildBars(rider, v);

  if (hasSlot(v, "attack") && includeProjectiles()) {
    if (!projectiles) projectiles = rt::make<Projectiles>(rt::Ref<rt::Object>(v), 3, rt::String("attack"));
    addDisplay(projectiles, 2);
  }

  if (includeEquipB()) {
    if (!equipb) {
      // The array must exist before the call, since `buildEquipButtons` pushes into it and numbers
      // buttons by its length. An empty array is kept too, so a vehicle without buttons is not
      // examined again by later builds.
      equipb = rt::make<rt::Array<rt::Ref<EquipmentButton>>>();
      buildEquipButtons(rider, v);
    }
    for (const rt::Ref<EquipmentButton>& b : equipb->items()) addDisplay(b, 2);
  }

  rt::Ref<mining::Player> p = rt::as<mining::Player>(rider);
  rt::Ref<PlayerGUI> own = p ? rt::as<PlayerGUI>(p->gui) : nullptr;
  // This is the very clock object held by the rider's own HUD, not a second one. A rider that is
  // not a Player, or has no PlayerGUI, adds no clock.
  if (own && own->clock && include(rt::String("clock"))) _addDisplay(rt::as<DisplayObject>(own->clock), 2);
}

void VehicleGUI::buildBars(const rt::Ref<rt::Object>& rider, const rt::Ref<world::vehicle::Vehicle>& v) {
  rt::Ref<mining::Player> p = rt::as<mining::Player>(rider);
  bars = rt::make<Bars>(container());
  addDisplay(bars, 2);
  if (v->getMaxHealth() > 0) bars->addBar(rt::make<VehicleHealthBar>(rt::Ref<world::Object>(v)));
  auto* air = dynamic_cast<world::IOxygen*>(v.get());
  // A vehicle that implements IOxygen but has a maximum of 0 counts as having no air store, so the
  // rider's own oxygen is shown.
  const bool vesselOxygen = air && air->getMaxOxygen() > 0;
  const bool drone = isTrue(attrOf(v, "drone"));
  if (!drone) {
    if (vesselOxygen)
      bars->addBar(rt::make<DualO2Bar>(v, p));
    else
      bars->addBar(rt::make<OxygenBar>(p, bars));
  }
  // Stamina takes precedence over fuel: a vehicle marked "stamina" gets no fuel bar even when its
  // capacity is positive. This branch does not look at `drone` either, so a drone marked "stamina"
  // still shows the rider's health, while its oxygen bar was left out above.
  if (isTrue(attrOf(v, "stamina"))) {
    bars->addBar(rt::make<HealthBar>(p));
    bars->addBar(rt::make<StaminaBar>(p));
  } else {
    if (!drone) {
      if (vesselOxygen)
        bars->addBar(rt::make<HealthBar>(p));
      else
        bars->addBar(rt::make<O2HealthBar>(p, bars));
    }
    if (v->vinfo && v->vinfo->fuel > 0) bars->addBar(rt::make<FuelBar>(v));
  }
  bars->set_alpha(0.8);
  // Done after the last `addBar`, so the rotation finds the complete set of bars.
  if (Main::TOUCHSCREEN) rotateBars(bars);
}

void VehicleGUI::buildEquipButtons(const rt::Ref<rt::Object>& rider, const rt::Ref<world::vehicle::Vehicle>& v) {
  // Gives the 1-based position of the button about to be pushed. With an attack button present the
  // defend button gets 2; without one it gets 1.
  auto next = [&] { return equipb->length() + 1; };
  const rt::Ref<rt::Object> owner(v);
  // The attack button.
  if (hasSlot(v, "attack")) {
    equipb->push(rt::make<EquipmentButton>(rider, rt::String("attack"), rt::String("attack"), next(), owner));
  } else if (v->vinfo && v->vinfo->attacks && v->vinfo->attacks->length() > 0) {
    rt::String name = attrOf(v, "attack_icon");
    rt::String anim = attrOf(v, "attack_icon_anim");
    // When "attack_icon" names no tile, the vehicle's own display tile stands in. The animation is
    // dropped with it, because it belonged to the icon that was not found.
    if (!tiles::Tile::_get(name)) {
      name = v->info ? v->info->getDisplayTile() : rt::String();
      anim = rt::String();
    }
    if (tiles::Tile::_get(name)) {
      // With no equipment slot behind it, the button gets an empty slot name and a null owner, and
      // `getAttack` supplies the cooldown bar. The button is kept even if `getAttack` finds no
      // attack to time.
      auto b = rt::make<EquipmentButton>(rider, rt::String(), rt::String("attack"), next(), nullptr);
      getAttack(b, true);
      b->setIcon(name, anim);
      equipb->push(b);
    }
  }
  // The defend button.
  if (hasSlot(v, "defend")) {
    equipb->push(rt::make<EquipmentButton>(rider, rt::String("defend"), rt::String("defend"), next(), owner));
  } else {
    const rt::String name = v->vinfo ? v->vinfo->block_icon : rt::String();
    // The icon decides whether the button exists: a vehicle with a "useDefend" attack but no tile
    // for `block_icon` gets no defend button.
    if (tiles::Tile::get(name)) {
      auto b = rt::make<EquipmentButton>(rider, rt::String(), rt::String("defend"), next(), nullptr);
      getAttack(b, false);
      b->setIcon(name, rt::String());
      equipb->push(b);
    }
  }
}

void VehicleGUI::getAttack(const rt::Ref<EquipmentButton>& button, bool attack) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle.lock();
  if (!v || !button) return;
  rt::Ref<world::vehicle::VehicleRenderer> r = rt::as<world::vehicle::VehicleRenderer>(v->getRenderer());
  if (!r || !v->vinfo || !v->vinfo->attacks) return;
  const int32_t n = v->vinfo->attacks->length();
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<enemy::Attack> a = v->vinfo->attacks->get(i);
    if (!a) continue;
    const bool defend = a->xml && a->xml->get(rt::String("useDefend")) == rt::String("true");
    // `defend == attack` means the wrong kind: a call with `attack` true skips "useDefend"
    // entries, a call with false skips the others.
    if (defend == attack || !(a->cooldown > 0)) continue;
    int32_t hits = 1;
    if (a->xml) {
      const rt::String h = a->xml->get(rt::String("hits"));
      // A missing "hits" counts as 1, but text that does not parse becomes 0. That makes the
      // length 0, and the bar then stays hidden.
      if (!h.isNull()) hits = rt::parseInt(h.view()).value_or(0);
    }
    // The full length covers all hits and is rounded up: a cooldown of 2.5 with 3 hits is 7.5, so
    // `max` is 8.
    const auto max = static_cast<int32_t>(std::ceil(a->cooldown * hits));
    // The bar asks the renderer for the cooldown by this index, so `i` must stay the position in
    // the whole attack list, skipped entries included.
    auto bar = rt::make<_VehicleGUI::ValueBar>(r, i, max);
    bar->set_x(16);
    bar->set_y(31);
    button->addChild(bar);
    return;
  }
}

rt::Ref<DisplayObject> VehicleGUI::makeHotkey(int32_t i) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle.lock();
  rt::Ref<world::vehicle::Ability> ability = v ? v->getAbility(i) : nullptr;
  if (!ability) return GUI::makeHotkey(i);
  // Key names count from 1 while slots count from 0: slot 0 is "hotkey1".
  auto b = rt::make<IconButton>(player.lock(), rt::String("hotkey" + std::to_string(i + 1)), ability->icon,
                                ability->animation, nullptr);
  // On the item hotkeys' grid, rows lifted as theirs are, so ability and item buttons line up.
  b->set_x(Hotkey::slotX(i));
  // `slotY` works from the button's current y, so the button has to be built first.
  b->set_y(Hotkey::slotY(i, b->get_y()));
  return b;
}

void VehicleGUI::useHotkey(int32_t i) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle.lock();
  // Abilities come first here as in `makeHotkey`, so a press does what the button shown on that
  // slot promises.
  if (rt::Ref<world::vehicle::Ability> ability = v ? v->getAbility(i) : nullptr) {
    ability->run(player.lock(), v, rt::Dynamic());
    return;
  }
  if (equipFromHotkey(i)) return;
  GUI::useHotkey(i);
}

// A result of true means the press is used up, even if nothing was equipped; false lets
// `useHotkey` pass it on to the base.
bool VehicleGUI::equipFromHotkey(int32_t i) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle.lock();
  rt::Ref<mining::Player> p = rt::as<mining::Player>(player.lock());
  if (!v || !p || !v->equipment || !v->vinfo) return false;
  rt::Ref<rt::Array<rt::Ref<item::Item>>> held = p->getHotkey(i);
  // Only a hotkey holding exactly one item qualifies; several items or a null entry go to the base
  // handling.
  if (!held || held->length() != 1 || !held->get(0)) return false;
  rt::Ref<item::Equipment> info = rt::as<item::Equipment>(held->get(0)->info);
  if (!info || !info->equipOn || !info->equipOn->exists(v->vinfo->id)) return false;
  const rt::String slot = info->get_attr(rt::String("slot"));
  if (!v->equipment->canEquip(rt::Dynamic(rt::Ref<rt::Object>(v)), slot, info)) return false;
  // The hotkey only names the kind. The item equipped is picked from the vehicle's
  // `fullInventory`, not taken from the hotkey itself.
  rt::Ref<item::Item> best =
      v->fullInventory ? v->fullInventory->selectMaxValue(info, rt::String()) : rt::Ref<item::Item>();
  if (!best) return true;  // the vehicle holds none of that kind: nothing happens
  // Read before `equip` changes the slot, otherwise the displaced item could not be put on the
  // hotkey below.
  rt::Ref<item::Item> before = v->equipment->getItem(slot);
  v->equipment->equip(best, rt::Dynamic(rt::Ref<rt::Object>(v)), false, slot);
  // With switching on, the hotkey takes the displaced item, so the next press can swap back. A
  // slot that was empty leaves the hotkey as it is.
  if (before && mining::Player::HOTKEY_SWITCH) p->setHotkey(i, before);
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::VehicleGUI, "com.tamsinvoll.mining.ui.VehicleGUI", mining::ui::GUI)
void mining::ui::VehicleGUI::__reflect(rt::ClassBuilder<VehicleGUI>& b) {
  using T = VehicleGUI;
  // The types must match the constructor's parameters. `vehicle` is exposed through its getter
  // because the field is a weak reference, and it has no setter.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<mining::world::vehicle::Vehicle>>()
      .property("vehicle", &T::get_vehicle, nullptr)
      .field("bars", &T::bars)
      .field("projectiles", &T::projectiles)
      .field("equipb", &T::equipb)
      .method("_init", &T::_init)
      .method("makeHotkey", &T::makeHotkey)
      .method("useHotkey", &T::useHotkey)
      .method("include", &T::include)
      .method("getAttack", &T::getAttack)
      .method("includeBars", &T::includeBars)
      .method("includeEquipB", &T::includeEquipB)
      .method("includeIdentify", &T::includeIdentify)
      .method("includeProjectiles", &T::includeProjectiles);
}
