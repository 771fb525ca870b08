// The equipment window's statics: what selecting a slot does (its script,
// the action menu, the item choice), changing a slot, the fitting and
// availability tests, the disable bits, the HUD's first action, and the
// binding table.
#include <utility>

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlot.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/item/Use.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/EquipmentWindow.hpp"
#include "mining/ui/Equippable.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/IEquippable.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/ByName.hpp"

namespace mining::ui {

namespace {

// Bits of a slot's state number. A set bit means switched off, so a state of 0 has both on and 3
// has both off.
constexpr int32_t kAttackOff = 1;
constexpr int32_t kFlightOff = 2;

rt::Ref<orvexfl::ContainerSprite> appContainer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  return app ? app->container : nullptr;
}

void showOnLayer2(const rt::Ref<platform::display::DisplayObject>& d) {
  if (rt::Ref<orvexfl::ContainerSprite> c = appContainer()) c->addDisplay(d, 2, false);
}

// Only the literal "false" counts; a missing definition or attribute does not.
bool saysFalse(const rt::Ref<item::ItemInfo>& info, const char* attr) {
  return info && info->get_attr(attr) == rt::String("false");
}

void tellHover(const rt::Ref<rt::Object>& window, const rt::Dynamic& slot) {
  if (window) controls::ItemHandler::hoverOf(window, slot);
}

// The familiar type an item summons: its first "familiar" child's "id",
// under the item's modifier.
rt::Ref<familiar::FamiliarType> familiarOf(const rt::Ref<item::Item>& item) {
  if (!item || !item->info || !item->info->xml) return nullptr;
  rt::Dynamic it = item->info->xml->elementsNamed("familiar");
  if (!Iteration::hasNext(it)) return nullptr;
  rt::Ref<rt::Xml> child = Iteration::next(it).as<rt::Xml>();
  if (!child) return nullptr;
  return familiar::FamiliarType::getType(child->get("id"), item->getCustomName());
}

// A familiar attacks when its type has at least one attack.
bool hasAttacks(const rt::Ref<familiar::FamiliarType>& fam) {
  return fam && fam->attacks && fam->attacks->length() > 0;
}

// A player in a vehicle is where the vehicle is, so its area is asked first. An area without a
// renderer counts as none, and so does an owner that is not a player.
rt::Ref<world::Area> shownAreaOf(const rt::Ref<rt::Object>& owner) {
  auto* p = dynamic_cast<Player*>(owner.get());
  if (!p) return nullptr;
  rt::Ref<world::Area> area = p->vehicle ? p->vehicle->getArea() : p->getArea();
  return area && area->renderer ? area : nullptr;
}

// `noneItem` is an out parameter, written only when the slot definition names one, so the caller
// starts it as null. The text begins as the common one and is replaced only if the slot's own
// title resolves.
rt::Ref<orvex::common::mutables::Mutable> noneTextFor(const rt::Ref<rt::Xml>& x, rt::Ref<item::ItemInfo>& noneItem) {
  rt::Ref<orvex::common::mutables::Mutable> text = orvex::common::Lang::getText("common", "none");
  if (!x) return text;
  const rt::String id = x->get("noneItem");
  if (!id.empty()) noneItem = item::ItemInfo::get(id);  // logs an unknown id
  const rt::String ref = x->get("none");
  if (!ref.isNull())
    if (rt::Ref<orvex::common::mutables::Mutable> t = orvex::common::Lang::getTextFromTitle(ref)) text = t;
  return text;
}

rt::Ref<rt::Xml> slotXml(const rt::Ref<item::EquipmentSlots>& slots, const rt::String& slot) {
  if (!slots || !slots->slot_xml || slot.isNull() || !slots->slot_xml->exists(slot)) return nullptr;
  return slots->slot_xml->get(slot);
}

}  // namespace

rt::Ref<item::EquipmentSlots> EquipmentWindow::slotsOf(const rt::Ref<rt::Object>& equippable) {
  return Equippable::slotsOf(equippable);
}

rt::Ref<rt::Object> EquipmentWindow::ownerOf(const rt::Ref<rt::Object>& equippable) {
  if (!equippable) return nullptr;
  if (auto* p = dynamic_cast<Player*>(equippable.get())) return p->getOwner();
  if (auto* e = dynamic_cast<world::IEquippable*>(equippable.get())) return e->getOwner().as<rt::Object>();
  // A script's equippable, known only by its members.
  return rt::ByName::callScript(rt::Dynamic(equippable), rt::Atom("getOwner"), {}).as<rt::Object>();
}

// An object that is both an IEquippable and a world object answers with its IEquippable id.
// isSlot() looks this id up in an item's equipOn, so the order of the tests affects which items
// fit.
rt::String EquipmentWindow::idOf(const rt::Ref<rt::Object>& equippable) {
  if (!equippable) return rt::String();
  if (auto* e = dynamic_cast<world::IEquippable*>(equippable.get())) return e->getId();
  if (auto* o = dynamic_cast<world::Object*>(equippable.get())) return o->getId();
  rt::Dynamic id = rt::ByName::callScript(rt::Dynamic(equippable), rt::Atom("getId"), {});  // a script's
  return id.isNull() ? rt::String() : id.toString();
}

rt::Ref<item::Storage> EquipmentWindow::coinsOf(const rt::Ref<rt::Object>& owner) {
  if (auto* p = dynamic_cast<Player*>(owner.get())) return p->getStorage("coins");
  return nullptr;
}

bool EquipmentWindow::holdsCoins(const rt::Ref<rt::Object>& owner) {
  rt::Ref<item::Storage> coins = coinsOf(owner);
  return coins && coins->getMaxValue() > 0;
}

// Runs the slot's script first and passes _selectSlot() along as the continuation. With no slot
// definition or no owner there is nothing to run a script with, so the menu step follows directly.
void EquipmentWindow::selectSlot(const rt::Ref<rt::Object>& equippable, const rt::String& slot,
                                 const rt::Ref<rt::Object>& window) {
  rt::Ref<rt::Xml> x = slotXml(slotsOf(equippable), slot);
  rt::Ref<rt::Object> owner = ownerOf(equippable);
  if (!x || !owner) {
    _selectSlot(equippable, slot, window);
    return;
  }
  rt::WeakRef<rt::Object> weakWindow{window};
  // Holds the equippable strongly, so it lasts until the script has finished, but the window
  // weakly. If the window goes away meanwhile, the menu step gets null, which the statics accept
  // as "no window to tell".
  rt::Ref<rt::Function> done = rt::fn([equippable, slot, weakWindow]() {
    _selectSlot(equippable, slot, weakWindow.lock());
  });
  auto node = rt::make<orvexfl::ENode>(x->elements(), rt::String());
  npc::NPCEventHandler::runAll(
      rt::make<npc::NPCEventHandler>(rt::Dynamic(node), owner, rt::Dynamic(equippable), done, nullptr, rt::Dynamic()));
}

// Gathers the item's possible actions in two parallel arrays, then decides by their number: none
// does nothing, one runs at once, more open a menu. An empty slot goes straight to the item
// choice, and so does a filled one with shift held, where _onSelect() empties it.
void EquipmentWindow::_selectSlot(const rt::Ref<rt::Object>& equippable, const rt::String& slot,
                                  const rt::Ref<rt::Object>& window) {
  rt::Ref<item::Item> item = Equippable::equipped(slotsOf(equippable), slot);
  if (!item || !item->info || orvexfl::adv::AdvApp::shiftDown) {
    _onSelect(idOf(equippable), equippable, slot, window);
    return;
  }
  rt::Ref<rt::Object> owner = ownerOf(equippable);
  auto labels = rt::make<rt::Array<rt::String>>();
  auto handlers = rt::make<rt::Array<rt::Ref<rt::Function>>>();
  // Entry i of `labels` names entry i of `handlers`, so each later push must go to both arrays.
  item->info->getActionChoices(labels, handlers, owner, item->value, item->getCustomName(), rt::Dynamic(window),
                               rt::Dynamic(rt::make<item::EquipmentSlot>(rt::Dynamic(equippable), slot)), false);
  // The menu's entries reach the window and the equippable weakly: the
  // menu must not keep either alive.
  rt::WeakRef<rt::Object> weakWindow{window};
  rt::WeakRef<rt::Object> weakEq{equippable};
  rt::Ref<familiar::FamiliarType> fam = familiarOf(item);
  rt::Ref<item::EquipmentSlots> slots = slotsOf(equippable);
  // `off` is read when the menu is built and handed on as `enable`, so the entry does what its
  // label says even if the state changes while the menu is open. State 1 gives "enable_attack",
  // and choosing it clears the bit to 0.
  if (hasAttacks(fam) || item->info->get_attr("enableAttack") == rt::String("true")) {
    const bool off = (slots->getStateI(slot) & kAttackOff) != 0;
    labels->push(rt::String(off ? "enable_attack" : "disable_attack"));
    handlers->push(rt::fn([weakEq, slot, off]() { enableFlag(kAttackOff, weakEq.lock(), slot, off); }));
  }
  // The slot, familiar and area are tested when the menu is built; only the player is looked up
  // again when the entry is chosen, and nothing happens if it has gone.
  if (slot == rt::String("familiar") && fam && shownAreaOf(owner)) {
    rt::WeakRef<rt::Object> weakOwner{owner};
    labels->push(rt::String("summon"));
    handlers->push(rt::fn([weakOwner]() {
      if (rt::Ref<Player> p = rt::as<Player>(weakOwner.lock())) p->summonFamiliar();
    }));
  }
  if (auto* gear = dynamic_cast<item::Equipment*>(item->info.get()); gear && gear->flight) {
    const bool off = (slots->getStateI(slot) & kFlightOff) != 0;
    labels->push(rt::String(off ? "enable_flight" : "disable_flight"));
    handlers->push(rt::fn([weakEq, slot, off]() { enableFlight(weakEq.lock(), slot, off); }));
  }
  const bool removable = !saysFalse(item->info, "unequip");
  if (removable) {
    labels->push(rt::String("switch"));
    handlers->push(rt::fn([weakEq, slot, weakWindow]() {
      if (rt::Ref<rt::Object> eq = weakEq.lock()) _onSelect(idOf(eq), eq, slot, weakWindow.lock());
    }));
  }
  // Counted before "remove" is added, so that an item with no actions of its own has just "switch"
  // and opens the item choice without a menu. With one action of its own, a removable item has two
  // handlers here and gets a menu of three: the action, switch and remove. An item that cannot be
  // removed but has a single action runs it at once.
  if (handlers->length() == 1) {
    if (rt::Ref<rt::Function> f = handlers->get(0)) f->call(rt::Args());
    return;
  }
  // Reached by an item that has no actions and may not be removed: selecting it does nothing.
  if (handlers->length() == 0) return;
  if (removable) {
    labels->push(rt::String("common.remove"));
    handlers->push(rt::fn([weakEq, slot, weakWindow]() {
      if (rt::Ref<rt::Object> eq = weakEq.lock()) changeEquip(weakWindow.lock(), eq, slot, rt::Dynamic());
    }));
  }
  auto ids = rt::make<rt::DynArray>();
  auto fns = rt::make<rt::DynArray>();
  for (int32_t i = 0; i < labels->length(); ++i) {
    ids->push(rt::Dynamic(labels->get(i)));
    fns->push(rt::Dynamic(handlers->get(i)));
  }
  showOnLayer2(rt::make<Choice>(appContainer(), rt::String("actions"), ids, fns));
}

// Opens the list of items that fit the slot. The filter decides which items belong there, the
// availability test which of them can be equipped now, and the select callback passes the chosen
// entry to changeEquip().
void EquipmentWindow::_onSelect(const rt::String& equippableId, const rt::Ref<rt::Object>& equippable,
                                const rt::String& slot, const rt::Ref<rt::Object>& window) {
  rt::Ref<item::EquipmentSlots> slots = slotsOf(equippable);
  if (!slots) return;
  // This local hides the static `used` list for the rest of the method.
  rt::Ref<item::Item> used = slots->getItemUsed(slot);
  // Needs both the slots' checkUnequip and the item's "unequip" of "false"; with checkUnequip off,
  // the item can still be replaced. It stands before the shift test, so shift cannot take out an
  // item that is held in place.
  if (used && slots->checkUnequip && saysFalse(used->info, "unequip")) return;  // held in place
  // Shift empties a filled slot without a list; on an empty slot it changes nothing and the list
  // opens.
  if (orvexfl::adv::AdvApp::shiftDown && Equippable::equipped(slots, slot)) {
    changeEquip(window, equippable, slot, rt::Dynamic());
    return;
  }
  rt::Ref<item::ItemInfo> noneItem;
  rt::Ref<orvex::common::mutables::Mutable> noneText = noneTextFor(slotXml(slots, slot), noneItem);
  rt::Ref<rt::Object> owner = ownerOf(equippable);
  rt::Ref<rt::Function> availability;
  // Made only when the equippable is itself a player; for a vehicle the list gets a null function.
  // If the player goes away while the list is open, every item tests as unavailable. A missing
  // value counts as 0 and a missing name as a null string.
  if (rt::Ref<Player> p = rt::as<Player>(equippable)) {
    rt::WeakRef<Player> weak{p};
    availability = rt::nativeFunction([weak](rt::Args a) {
      rt::Ref<Player> who = weak.lock();
      rt::Ref<item::ItemInfo> info = rt::arg(a, 0).as<item::ItemInfo>();
      const rt::Dynamic value = rt::arg(a, 1);
      const rt::Dynamic name = rt::arg(a, 2);
      return rt::Dynamic(who && info &&
                         isAvailable(who, info, value.isNull() ? 0 : value.toInt(),
                                     name.isNull() ? rt::String() : name.toString()));
    });
  }
  // Captures only the two ids, so the filter keeps no object alive.
  auto filter = rt::nativeFunction([equippableId, slot](rt::Args a) {
    return rt::Dynamic(isSlot(equippableId, slot, rt::arg(a, 0).as<item::ItemInfo>()));
  });
  rt::WeakRef<rt::Object> weakWindow{window};
  rt::WeakRef<rt::Object> weakEq{equippable};
  // A null choice is passed on unchanged and empties the slot. If the equippable has gone, the
  // choice is dropped.
  auto select = rt::nativeFunction([weakWindow, weakEq, slot](rt::Args a) {
    if (rt::Ref<rt::Object> eq = weakEq.lock()) changeEquip(weakWindow.lock(), eq, slot, rt::arg(a, 0));
    return rt::Dynamic();
  });
  rt::Ref<item::BaseInventory> inventory = Equippable::inventoryOf(equippable);
  // The title is looked up among the "equipment" texts with the slot id as its key, so a new slot
  // id needs a text there too.
  showOnLayer2(rt::make<ItemList>(appContainer(), inventory,
                                  rt::Dynamic(orvex::common::Lang::getText(rt::String("equipment"), slot)),
                                  holdsCoins(owner), filter, select, false, rt::Dynamic(noneText), nullptr, nullptr,
                                  false, availability, nullptr, noneItem));
}

// Works without a window, so the item choice it may open gets null and no pane is told of the
// change. The `used` entry is added before the action is looked up, so it also records calls that
// end in the item choice and return false.
bool EquipmentWindow::firstAction(const rt::Ref<rt::Object>& equippable, const rt::String& slot) {
  rt::Ref<item::Item> worn = Equippable::equipped(slotsOf(equippable), slot);
  if (!worn || !worn->info) return false;
  if (used) {
    auto entry = rt::make<rt::Array<rt::Dynamic>>();
    entry->push(rt::Dynamic(equippable));
    entry->push(rt::Dynamic(slot));
    entry->push(rt::Dynamic(worn));
    used->push(rt::Dynamic(entry));
  }
  rt::Ref<rt::Object> owner = ownerOf(equippable);
  auto holder = rt::make<item::EquipmentSlot>(rt::Dynamic(equippable), slot);
  rt::Ref<item::Use> use = worn->info->getFirstAction(owner, worn->value, worn->getCustomName(), rt::Dynamic(),
                                                      rt::Dynamic(holder), false);
  // An item whose first action is "rename" is treated as having none, so one press opens the item
  // choice instead. With shift held, _onSelect() empties the slot unless the item is held in
  // place. The result is false in each of these cases, even though something was opened or
  // changed.
  if (!use || !use->action || use->action->id == rt::String("rename") || orvexfl::adv::AdvApp::shiftDown) {
    _onSelect(idOf(equippable), equippable, slot, nullptr);
    return false;
  }
  use->use();
  return true;
}

// The window is first told of a null slot, so it lets go of the old item and its name subscription
// before the slot changes. After a successful equip it is told the slot again and shows the new
// item.
void EquipmentWindow::changeEquip(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& equippable,
                                  const rt::String& slot, const rt::Dynamic& holder) {
  tellHover(window, rt::Dynamic());
  orvexfl::adv::sound::Sound::play(rt::String("equip"));  // nothing when no such sound is defined
  rt::Ref<item::EquipmentSlots> slots = slotsOf(equippable);
  if (!slots) return;
  // Returns without a second hover call, so the pane stays blank once the slot is empty.
  if (holder.isNull()) {
    slots->unequip(slot, rt::Dynamic(equippable));
    return;
  }
  // Definition, value and name are copied out of the entry and a new Item is built from them, so
  // the slot does not share the Item object it was chosen from.
  rt::Ref<item::ItemInfo> info;
  int32_t value = 0;
  rt::String name;
  if (auto entry = holder.as<item::ItemValueCt>()) {
    info = entry->item;
    value = entry->value;
    name = entry->name;
  } else if (auto it = holder.as<item::Item>()) {
    info = it->info;
    value = it->value;
    name = it->getCustomName();
  }
  // An entry of any other kind leaves `info` null: the slot keeps its item, though the pane has
  // already been cleared.
  if (!info) return;
  slots->equip(rt::make<item::Item>(info, value, name), rt::Dynamic(equippable), false, slot);
  // The changed slot's row is the one to show again.
  tellHover(window, rt::Dynamic(slot));
}

// Two tests in turn: the item's "slot" must be "any" or this slot's id, and then the item must
// either list the equippable's id in equipOn or have an "equip" action. An item without a "slot"
// attribute fits nowhere.
bool EquipmentWindow::isSlot(const rt::String& equippableId, const rt::String& slot,
                             const rt::Ref<item::ItemInfo>& info) {
  if (!info) return false;
  const rt::String s = info->get_attr("slot");
  if (s.isNull() || (s != rt::String("any") && s != slot)) return false;
  if (auto* gear = dynamic_cast<item::Equipment*>(info.get()); gear && gear->equipOn && !equippableId.isNull() &&
                                                                gear->equipOn->exists(equippableId))
    return true;
  // Also reached by gear whose equipOn does not list this id. equipOn therefore only adds places
  // where an item fits; it does not shut out others if the item has the "equip" action.
  return info->hasActionId("equip");
}

// Asks about the same "equip" action that isSlot() falls back on, but for this player, value and
// name. Null `info` is never available.
bool EquipmentWindow::isAvailable(const rt::Ref<rt::Object>& player, const rt::Ref<item::ItemInfo>& info,
                                  int32_t value, const rt::String& name) {
  return info && info->actionAvailable("equip", player, value, name);
}

// `bit` is an off bit, so enabling clears it and disabling sets it, with the other bits left
// alone. From state 3, enabling bit 1 gives 2; from an unset state, disabling bit 2 gives 0 | 2 =
// 2.
void EquipmentWindow::enableFlag(int32_t bit, const rt::Ref<rt::Object>& equippable, const rt::String& slot,
                                 bool enable) {
  rt::Ref<item::EquipmentSlots> slots = slotsOf(equippable);
  // The slot must be known before its state cell is asked for; an unknown or null id changes
  // nothing.
  if (!slots || slot.isNull() || !Equippable::knows(slots, slot)) return;
  rt::Ref<orvex::common::mutables::Mutable> cell = slots->getState(slot);
  if (!cell) return;
  const rt::Dynamic now = cell->get();
  const int32_t v = now.isNull() ? 0 : now.toInt();
  cell->set(rt::Dynamic(enable ? (v & ~bit) : (v | bit)));
}

// The bit is written before the owner is told, so onPositionChanged() already finds the new state.
// An owner that is not a BaseObject just has its bit changed.
void EquipmentWindow::enableFlight(const rt::Ref<rt::Object>& equippable, const rt::String& slot, bool enable) {
  enableFlag(kFlightOff, equippable, slot, enable);
  if (auto* o = dynamic_cast<world::BaseObject*>(ownerOf(equippable).get())) o->onPositionChanged();
}

}  // namespace mining::ui

// The quoted names below are what run-time lookups by name go by, so renaming a C++ member must
// leave its string as it is.
RT_REGISTER(mining::ui::EquipmentWindow, "com.tamsinvoll.mining.ui.EquipmentWindow", controls::scroll::ScrollWindow)
void mining::ui::EquipmentWindow::__reflect(rt::ClassBuilder<EquipmentWindow>& b) {
  using W = EquipmentWindow;
  // The last two arguments may be left out and become a null title and 1 column. These repeat the
  // header's defaults and must be changed together with them.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<orvex::common::mutables::Mutable>, int32_t>(
       rt::opt(rt::Ref<orvex::common::mutables::Mutable>()), rt::opt(1))
      .implements(controls::ItemHandler::__staticClass())
      .field("details", &W::details)
      .field("object", &W::object)
      .field("title", &W::title)
      .field("last", &W::last)
      .method("init", &W::init)
      .method("destroy", &W::destroy)
      .method("makeDrawable", &W::makeDrawable)
      .method("getWidth", &W::getWidth)
      .method("addSlot", &W::addSlot)
      .method("addInfo", &W::addInfo)
      .method("_showInventory", &W::_showInventory)
      .method("getSlotsWidth", &W::getSlotsWidth)
      .method("addItems", &W::addItems)
      .method("showInventory", &W::showInventory)
      .method("getInfoWidth", &W::getInfoWidth)
      .method("onSelect", &W::onSelect)
      .method("onHover", &W::onHover)
      .method("isEnabled", &W::isEnabled)
      .method("updateSlot", &W::updateSlot)
      .method("release", &W::release)
      .staticMethod("selectSlot", &W::selectSlot)
      .staticMethod("_selectSlot", &W::_selectSlot)
      .staticMethod("_onSelect", &W::_onSelect)
      .staticMethod("firstAction", &W::firstAction)
      .staticMethod("changeEquip", &W::changeEquip)
      .staticMethod("isSlot", &W::isSlot)
      .staticMethod("isAvailable", &W::isAvailable)
      .staticMethod("enableFlag", &W::enableFlag)
      .staticMethod("enableFlight", &W::enableFlight)
      .staticField("used", &W::used);
}
