// Equipment and abilities of a vehicle: the slot callbacks and the limits
// equipment raises, the gate every use of an equipped item passes (slot,
// ammunition, fuel, sound), the equipment window, the hotkey abilities and
// the action text offered to a nearby player.
#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/Hud.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/vehicle/VEquip.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::world::vehicle {

using orvex::common::Lang;
using orvex::common::Pair;
using orvex::common::mutables::Mutable;
using orvex::common::mutables::MutableTemplateStatic;
using orvexfl::events::EventHandler;

namespace {

const rt::String kWarning("warning");

// A missing definition or missing XML gives a null string, so callers need only test isNull() on
// the result.
rt::String equipmentAttrOf(const rt::Ref<item::ItemInfo>& def, const char* name) {
  return def && def->xml ? def->xml->get(rt::String(name)) : rt::String();
}

// The value of a (source, value) pair held by a limit; 0 for none.
double pairValue(const rt::Dynamic& held) {
  // A limit that is null or holds something other than a Pair reads as 0 here, so a caller that
  // must tell "none" from 0 has to look at the held value itself.
  rt::Ref<Pair> p = held.as<Pair>();
  return p ? p->second.toFloat() : 0;
}

// How a warning names an item: in red, its icon, a space, its shown name.
rt::String warningLabel(const rt::Ref<item::ItemInfo>& info, const rt::String& customName) {
  if (!info) return rt::String("");
  auto shown = rt::make<item::ItemMutable>(info->getName(), customName);
  return rt::String("[color=ff2222]") + item::Item::getIconDisplay(info, customName) + rt::String(" ") +
         shown->get().toString() + rt::String("[/color]");
}

// Keys are passed with their braces, as in "{item}", and each value is put in as ready text. The
// template itself comes from the warning section under the given id.
rt::Ref<Mutable> templateText(const char* id, std::initializer_list<std::pair<const char*, rt::String>> parts) {
  auto vars = rt::make<rt::StringMap<rt::Dynamic>>();
  for (const auto& [key, value] : parts) vars->set(rt::String(key), rt::Dynamic(value));
  return rt::make<MutableTemplateStatic>(Lang::getText(kWarning, rt::String(id)), vars);
}

}  // namespace

// ---- script tests ----

bool Vehicle::scriptHolds(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  // Read before the script starts, because the first handler below needs to know whether this test
  // runs on its own or within another script's budget.
  const bool nested = rt::RunBudget::current() != nullptr;
  rt::Dynamic result;
  try {
    result = EventHandler::_execute(script, vars);
  } catch (const rt::LimitExceeded&) {
    // A run that used up an enclosing script's budget ends that one too.
    if (nested) throw;
    return false;
  } catch (...) {
    // A condition that throws counts as one that does not hold: the tooltip element is passed over
    // or the ability refused, and the caller goes on.
    return false;
  }
  // Only the Bool true or a number equal to 1: texts and null never pass.
  return result.isBool() ? result.toBool() : result.isNumber() && result.toFloat() == 1;
}

// With nobody seated the text is dropped silently, so code shared by ridden and parked vehicles
// can call this without a test.
void Vehicle::warnRider(const rt::Dynamic& text) {
  if (rt::Ref<Player> rider = rt::as<Player>(player)) rider->showWarning(text);
}

// ---- slots and the limits equipment raises ----

rt::Dynamic Vehicle::getEquipment() { return equipment ? rt::Dynamic(equipment) : rt::Dynamic(); }

// The limits are worked out again before the event goes out, so a listener to CHANGE_EQUIP already
// reads the new values.
void Vehicle::changeEquipment(const rt::String& slot) {
  if (rt::Ref<VehicleRenderer> r = rt::as<VehicleRenderer>(renderer)) r->updateEquipment(slot);
  updateEquipment();
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_EQUIP, rt::Dynamic(slot)));
}

// Only the event is sent. Neither the limits nor the picture are refreshed, unlike in
// changeEquipment().
void Vehicle::changeEqState(const rt::String& slot) {
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CHANGE_EQ_STATE, rt::Dynamic(slot)));
}

void Vehicle::updateEquipment() {
  // The loop below replaces a held limit only by a better one, so it has to start from reset
  // values. Without this, the figure of an item taken off earlier would outlast it.
  resetParams();
  if (equipment && equipment->slots) {
    for (const rt::Ref<item::EquipmentSlots::Cell>& cell : equipment->slots->items()) {
      rt::Ref<item::Item> it = cell ? cell->get().as<item::Item>() : nullptr;
      rt::Ref<item::ItemInfo> def = it ? it->info : nullptr;
      if (!def || !def->xml) continue;
      const rt::Dynamic source(def->id);
      // Strictly better values only: equal ones never replace, so the slot
      // order does not decide which item is named as the source.
      if (const rt::String t = equipmentAttrOf(def, "flight_height"); !t.isNull() && flight_height) {
        const int32_t v = rt::parseInt(t.view()).value_or(0);
        const rt::Dynamic held = flight_height->get();
        // With nothing held, any figure is taken, even 0 or less. After that 5 replaces 3, while a
        // second item with 5 leaves the first as the source.
        if (held.isNull() || v > pairValue(held)) flight_height->set(rt::Dynamic(rt::make<Pair>(source, rt::Dynamic(v))));
      }
      if (const rt::String t = equipmentAttrOf(def, "max_depth"); !t.isNull() && max_depth) {
        const int32_t v = rt::parseInt(t.view()).value_or(0);
        // There is no separate test for an empty limit as there is for flight height: nothing held
        // counts as 0, so a depth has to be at least 1 to be entered then.
        if (v > pairValue(max_depth->get())) max_depth->set(rt::Dynamic(rt::make<Pair>(source, rt::Dynamic(v))));
      }
      if (const rt::String t = equipmentAttrOf(def, "efficiency"); !t.isNull() && efficiency) {
        // With 1 held, an item giving 0.8 replaces it, and a later one giving 0.9 changes nothing.
        const double v = rt::parseFloat(t.view());
        // The lowest figure wins; no number never replaces.
        if (pairValue(efficiency->get()) > v) efficiency->set(rt::Dynamic(rt::make<Pair>(source, rt::Dynamic(v))));
      }
    }
  }
  if (player)
    if (rt::Ref<VehicleRenderer> r = rt::as<VehicleRenderer>(renderer)) r->updateLight();
}

void Vehicle::updateModifier() {
  if (rt::Ref<VehicleRenderer> r = rt::as<VehicleRenderer>(renderer)) r->updateModifier();
}

// ---- using an equipped item ----

bool Vehicle::useEquipment(const rt::Ref<rt::Object>& used, const rt::Ref<rt::Object>& projectileArg) {
  // The tests run in a fixed order and the first that fails ends the use with false. An object
  // that is no item, or an item without a definition, is refused without a warning.
  rt::Ref<item::Item> it = rt::as<item::Item>(used);
  if (!it || !it->info) return false;
  const rt::Ref<item::ItemInfo>& def = it->info;
  const rt::String custom = it->getCustomName();
  // 1. Worn in its slot, or at least wearable there.
  if (!equipment || (!equipment->isEquipped(def) &&
                     !equipment->canEquip(rt::Dynamic(rt::Ref<Vehicle>(this)), equipmentAttrOf(def, "slot"), def))) {
    warnRider(rt::Dynamic(templateText("no_equip", {{"{item}", warningLabel(def, custom)}})));
    return false;
  }
  // 2. The projectile: the item's own "p", else the definition's.
  rt::Ref<item::ItemInfo> projectile = rt::as<item::ItemInfo>(projectileArg);
  if (!projectile) {
    // A projectile passed by the caller wins over both sources here. The definition's "projectile"
    // is asked when the item names none or when its "p" leads to no definition. If nothing is
    // found, the use needs no ammunition and step 3 is passed.
    const rt::String p = custom.isNull() ? rt::String() : item::ItemInfo::getParameter(custom, rt::String("p"));
    if (!p.isNull()) projectile = item::ItemInfo::_get(p);
    if (!projectile) {
      const rt::String ammo = equipmentAttrOf(def, "projectile");
      if (!ammo.isNull()) projectile = item::ItemInfo::get(ammo);
    }
  }
  // 3. One shot of it, taken before the fuel test and kept spent after it.
  if (projectile && !(fullInventory && fullInventory->addItems(projectile, -1))) {
    // A vehicle without a joined inventory ends here just like one that has run out. The
    // projectile is known only by its definition, so it is labelled without a custom name.
    warnRider(rt::Dynamic(templateText("no_projectiles", {{"{weapon}", warningLabel(def, custom)},
                                                          {"{projectile}", warningLabel(projectile, rt::String())}})));
    return false;
  }
  // 4. The fuel the use costs.
  rt::Ref<item::Equipment> e = rt::as<item::Equipment>(def);
  if (!e) return false;
  // Exactly enough is enough: with 5 units left and a cost of 5 the use goes ahead and leaves 0.
  if (fuel < e->storageCost) {
    // The name of the fuel doubles as the id of the warning text, so every fuel name in use needs
    // an entry in the warning section.
    warnRider(rt::Dynamic(Lang::getText(kWarning, fuelName)));
    return false;
  }
  // useFuel() subtracts what it is given, so a negative cost would fill the store; costs of 0 or
  // less are skipped.
  if (e->storageCost > 0) useFuel(e->storageCost);
  // 5. The sound of a use.
  rt::String sfx = equipmentAttrOf(def, "sfx");
  if (sfx.isNull()) sfx = orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(def->xml), rt::String("swing"));
  if (!sfx.isNull()) orvexfl::adv::sound::Sound::play(sfx);
  return true;
}

// One list shared by all vehicles. While it is null nothing is recorded; once set,
// manageEquipment() appends to it.
rt::Ref<rt::Array<rt::Ref<rt::Object>>> Vehicle::equipmentCalls;

void Vehicle::manageEquipment(const rt::Ref<rt::Object>& who) {
  // Recorded ahead of every test and exactly as passed, so a null and a call that opens no window
  // are in the list too.
  if (equipmentCalls) equipmentCalls->push(who);
  rt::Ref<rt::Object> p = who ? who : player;
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (!p || !app || !app->container) return;
  // The rider's window works on the vehicle itself. For anybody else a VEquip ties this vehicle to
  // that player.
  rt::Ref<rt::Object> owner = p == player ? rt::Ref<rt::Object>(this)
                                          : rt::Ref<rt::Object>(rt::make<VEquip>(rt::Ref<Vehicle>(this), p));
  app->container->addDisplay(
      mining::seam::WindowOpener::open("vehicleEquipment", {rt::Ref<Vehicle>(this), owner, app->container}), 2);
}

// ---- abilities ----

void Vehicle::setAbility(const rt::Dynamic& value) {
  rt::Ref<Ability> a = value.as<Ability>();
  if (!a) return;
  if (!abilities) abilities = rt::make<rt::IntMap<rt::Ref<Ability>>>();
  // One ability per hotkey: a later one takes the place of an earlier one with the same key. The
  // HUD is refreshed afterwards so that it reads the finished map.
  abilities->set(a->hotkey, a);
  if (rt::Ref<mining::seam::Hud> hud = rt::as<mining::seam::Hud>(gui)) hud->updateHotkeys();
}

void Vehicle::removeAbility(const rt::Dynamic& value) {
  rt::Ref<Ability> a = value.as<Ability>();
  if (!a) return;
  // The entry goes only if it is this very object. If B has since replaced A on the same hotkey,
  // removing A leaves B in place.
  if (abilities)
    if (const rt::Ref<Ability>* held = abilities->find(a->hotkey); held && held->get() == a.get())
      abilities->remove(a->hotkey);
  if (rt::Ref<mining::seam::Hud> hud = rt::as<mining::seam::Hud>(gui)) hud->updateHotkeys();
}

rt::Ref<rt::Object> Vehicle::getRenderer() { return rt::as<VehicleRenderer>(renderer); }

rt::Ref<Ability> Vehicle::getAbility(int32_t key) {
  // Abilities set on this vehicle hide those of its definition under the same key; once such an
  // ability is removed, the definition's answers again.
  if (abilities)
    if (const rt::Ref<Ability>* a = abilities->find(key); a && *a) return *a;
  return vinfo ? vinfo->getAbility(key) : nullptr;
}

// ---- the action text ----

rt::Dynamic Vehicle::getAction(const rt::Ref<rt::Object>& who) {
  static const rt::String kTooltip("tooltip");
  static const rt::String kTooltipVehicle("tooltipVehicle");
  static const rt::String kIf("if");
  static const rt::String kSection("section");
  static const rt::String kId("id");
  static const rt::String kDefaultSection("structure.tooltip");
  rt::Ref<orvexfl::IXml> xml = vinfo ? vinfo->xml : nullptr;
  if (!xml) return getDefaultTooltip();
  rt::Ref<Player> p = rt::as<Player>(who);
  // Somebody already riding gets no action text unless the definition says tooltipVehicle="true".
  if (xml->get(kTooltipVehicle) != rt::String("true") && p && p->vehicle) return rt::Dynamic();
  // The variables are made and bound to the player at the first tooltip element only, so a vehicle
  // without such elements does no script work here.
  bool bound = false;
  // The first element whose "if" holds, or that has none, decides the answer; later ones are not
  // looked at.
  for (rt::Dynamic list = xml->elementsNamed(kTooltip); !list.isNull() && orvex::common::iteratorHasNext(list);) {
    rt::Ref<rt::Xml> el = orvex::common::iteratorNext(list).as<rt::Xml>();
    if (!el) continue;
    if (!bound) {
      if (!vars) vars = EventHandler::createVariables();
      npc::NPCEventHandler::setPlayerVariables(vars, who);
      bound = true;
    }
    if (el->exists(kIf) && !scriptHolds(el->get(kIf), vars)) continue;
    const rt::String section = el->exists(kSection) ? el->get(kSection) : kDefaultSection;
    rt::String id;
    if (el->exists(kId)) {
      id = el->get(kId);
    } else {
      rt::Ref<rt::Xml> first = el->firstChild();
      const rt::String script = Lang::escape(first ? first->get_nodeValue() : rt::String(""));
      rt::Dynamic result;
      // A failing id script is logged, whereas a failing "if" is silent. The result then stays
      // null and the lookup below goes on with its text form.
      const bool nested = rt::RunBudget::current() != nullptr;
      try {
        result = EventHandler::_execute(script, vars);
      } catch (const rt::LimitExceeded& e) {
        if (nested) throw;
        orvex::common::Utils::printExceptionTrace(
            rt::Dynamic(rt::String("Script Error: ") + rt::String(e.what()) + rt::String("\n") + script));
      } catch (...) {
        orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                              rt::currentExceptionValue().toString() +
                                                              rt::String("\n") + script));
      }
      id = result.toString();
    }
    // Once an element is chosen, an id without a text means no hint at all; the default is kept
    // for the case that no element applied.
    if (Lang::hasText(section, id)) return rt::Dynamic(Lang::getText(section, id));
    return rt::Dynamic();
  }
  if (rt::Ref<Mutable> text = Lang::getTextFromTitle(xml->get(kTooltip))) return rt::Dynamic(text);
  return getDefaultTooltip();
}

// ---- running an ability ----

void Ability::run(const rt::Ref<rt::Object>& who, const rt::Ref<rt::Object>& on, const rt::Dynamic& file) {
  static const rt::String kAvailable("available");
  // Every use is recorded, run or refused (the HUD's tests read it).
  ++runs;
  lastPlayer = who;
  rt::Ref<Vehicle> v = rt::as<Vehicle>(on);
  rt::Ref<rt::DynStringMap> vars;
  rt::Dynamic self;
  if (v) {
    // Costs below 1 are free. This only tests the store; the fuel is taken further down, once the
    // ability is known to be available.
    if (cost >= 1 && v->fuel < cost) {
      v->warnRider(rt::Dynamic(Lang::getText(kWarning, v->fuelName)));
      return;
    }
    // The same variable map serves every use and getAction(), so what one script stores on this
    // vehicle can be read by the next.
    if (!v->vars) v->vars = EventHandler::createVariables();
    vars = v->vars;
    self = rt::Dynamic(v);
  } else {
    // An ability of the player's own equipment: fresh variables, no cost.
    vars = EventHandler::createVariables();
    if (who) npc::NPCEventHandler::setPlayerVariables(vars, who);
    self = object;
  }
  // Tested ahead of the charge, so an ability that is not available costs no fuel.
  if (xml && xml->exists(kAvailable) && !Vehicle::scriptHolds(xml->get(kAvailable), vars)) return;
  if (v && cost >= 1) v->useFuel(cost);
  // The script remembers the file of its element, so that paths in it
  // resolve where the ability was defined.
  rt::Ref<orvexfl::XmlPath> at = rt::as<orvexfl::XmlPath>(xml);
  if (!at || !at->xml) return;
  // A file named by the caller takes precedence over the path stored with the element.
  const rt::String path = file.isString() ? file.toString() : at->path;
  auto node = rt::make<orvexfl::ENode>(rt::Dynamic(at->xml->elements()), path);
  npc::NPCEventHandler::runAll(rt::make<npc::NPCEventHandler>(rt::Dynamic(node), who, self, nullptr, vars,
                                                              rt::Dynamic()));
}

}  // namespace mining::world::vehicle
