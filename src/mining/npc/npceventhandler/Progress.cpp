// The progress, equipment, trigger and script commands of the game's event
// scripts: "achievement", "appendArea", "complete", "displayAction",
// "equip" and "event".
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/npceventhandler/CommandSupportC.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/npc/event/CanCompleteEvent.hpp"
#include "mining/npc/event/MountEvent.hpp"
#include "mining/npc/event/OnCompleteEvent.hpp"
#include "mining/npc/event/OnItemEvent.hpp"
#include "mining/npc/event/OverweightEvent.hpp"
#include "mining/npc/event/XmlEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/IEquippable.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/Function.hpp"

#include <string>

namespace mining::npc {

using namespace commands_c;

// Runs the script commands that change progress, areas, equipment and the handler's list of
// triggers. Each reads attributes from its element, evaluates some of them against `vars`, and
// returns whether the script has to wait; only the area command can return true, the others finish
// before they return. A command that lacks what it needs mostly returns false and the script goes
// on, whereas a badly formed action node throws. Triggers outlive their command: they are
// collected in `events`, and each one also refers to the list that holds it.
bool NPCEventHandler::_cmdAchievement(const rt::Xml& x) {
  const rt::String id = idOf(x, vars);
  if (rt::Ref<orvexfl::achievement::Achievements> a = orvexfl::achievement::Achievements::instance)
    a->gainAchievement(id);
  return false;
}

bool NPCEventHandler::_cmdAppendArea(const rt::Xml& x) {
  static const rt::String kTo("to");
  if (!canAct()) return false;
  // The handler's own area is used only when "to" is absent. A "to" that evaluates to something
  // other than an area gives null, not the default.
  rt::Ref<world::Area> target = x.exists(kTo) ? evaluated(x.get(kTo), vars).as<world::Area>() : area;
  rt::Dynamic areas;
  if (auto p = rt::as<Player>(player)) areas = rt::Dynamic(p->areas);
  rt::Ref<NPCEventHandler> self(this);
  // This closure holds a reference to the handler, so the handler stays alive until the callback
  // is released, and calling it moves the script on.
  auto resume = rt::nativeFunction(
      [self](rt::Args) {
        self->handleNext();
        return rt::Dynamic();
      },
      -1);
  // A result that converts to true makes the script wait, and then `resume` is what continues it.
  return static_cast<bool>(world::GenerateEventHandler::appendArea(target, areas, viewOf(x, nodePath()), vars, true,
                                                                   rt::Dynamic(resume)));
}

bool NPCEventHandler::_cmdComplete(const rt::Xml& x) {
  static const rt::String kQuest("quest"), kInventory("inventory"), kReserve("reserve");
  if (!x.exists(kQuest)) return false;
  rt::Ref<item::BaseInventory> inventory = evaluated(x.get(kInventory), vars).as<item::BaseInventory>();
  rt::Ref<Quest> quest = Quest::get(x.get(kQuest));
  const bool useResources = flagNotOff(x, "useResources");
  const int32_t reserve = parseReserve(x.get(kReserve));
  auto p = rt::as<Player>(player);
  // The cast serves only to reach the state; completeQuest is given the handler's `player`
  // reference itself.
  if (!p || !p->state) return false;
  p->state->completeQuest(player, quest, useResources, inventory, reserve);
  return false;
}

// Runs the text held in the element's first child, with `locals` as its variables rather than
// `vars`. An empty element does nothing, a first child that is itself an element throws, and later
// children are not looked at.
bool NPCEventHandler::_cmdDisplayAction(const rt::Xml& x) {
  if (!x.isElement() && x.nodeType() != rt::Xml::Document)
    rt::throwString(rt::String("Bad node type, expected Element or Document but found " +
                               std::to_string(x.nodeType())));
  rt::Ref<rt::Xml> child = x.firstChild();
  if (!child) return false;
  if (child->isElement() || child->nodeType() == rt::Xml::Document)
    rt::throwString(rt::String("Bad node type, unexpected " + std::to_string(child->nodeType())));
  guarded(child->get_nodeValue(), locals);
  return false;
}

bool NPCEventHandler::_cmdEquip(const rt::Xml& x) {
  static const rt::String kTo("to"), kSlot("slot"), kValue("value"), kName("name");
  // Without "to" the handler's player is equipped. With it the evaluated value is used, and a
  // value that is no object ends the command.
  const rt::Dynamic holderValue = x.exists(kTo) ? evaluated(x.get(kTo), vars) : rt::Dynamic(player);
  auto holder = holderValue.as<rt::Object>();
  if (!holder) return false;
  // The holder's equipment and inventory: a game player's own, else those
  // of an equipment holder (vehicles and the like).
  rt::Ref<item::EquipmentSlots> slots;
  rt::Dynamic inventoryValue;
  if (auto p = rt::as<Player>(holder)) {
    slots = p->equipment;
    inventoryValue = rt::Dynamic(p->inventory);
  } else if (auto* equippable = dynamic_cast<world::IEquippable*>(holder.get())) {
    slots = equippable->getEquipment().as<item::EquipmentSlots>();
    inventoryValue = equippable->getInventory();
  }
  // A holder of neither kind ends here, as does one without equipment slots.
  if (!slots) return false;

  rt::Ref<item::ItemInfo> info = item::ItemInfo::get(idOf(x, vars));
  if (!info) return false;
  // The element's "slot" wins over the one in the item's own data; with neither, the name is null
  // and the command stops below.
  const rt::String slotName = x.exists(kSlot) ? x.get(kSlot) : (info->xml ? info->xml->get(kSlot) : rt::String());
  if (slotName.isNull() || !slots->slot_map || !slots->slots) return false;
  const int32_t* index = slots->slot_map->find(slotName);
  // The pointer is tested, not the number, because index 0 is a valid slot.
  if (!index) return false;
  rt::Ref<item::EquipmentSlots::Cell> slot = slots->slots->get(*index);
  if (!slot) return false;
  // Every test on the slot comes before an item is made or picked, so a refused command leaves the
  // inventory alone.
  if (flagOn(x, "ifEmpty") && !slot->value.isNull()) return false;

  const bool fromInventory = flagNotOff(x, "fromInventory");
  rt::Ref<item::Item> made;
  if (!fromInventory) {
    int32_t value = 0;
    if (x.exists(kValue)) {
      const rt::Dynamic given = evaluated(x.get(kValue), vars);
      // A value that is not a number counts as durability 0. Without the attribute the conversion
      // is skipped and the plain 0 is used.
      value = valueFromDurability(info, given.isNumber() ? given.toFloat() : 0);
    }
    rt::String name;
    if (x.exists(kName)) {
      name = evalString(x.get(kName), vars, rt::String(flagNotOff(x, "forceName") ? "&" : ""));
      // An empty result or a lone "&" becomes a null name, the same as giving no "name"; "&Pick"
      // would be kept.
      if (!name.isNull() && (name.empty() || name == rt::String("&"))) name = rt::String();
    }
    made = rt::make<item::Item>(info, value, name);
    // The item counts as seen for the handler's player, even when another holder receives it.
    if (auto p = rt::as<Player>(player)) p->checkSeenItem(info);
  } else {
    rt::Ref<item::BaseInventory> inventory = inventoryValue.as<item::BaseInventory>();
    if (!inventory) return false;
    rt::Ref<item::ItemData> stack = inventory->getItem(info);
    // A stack can be present with a count of 0, so finding it is not enough.
    if (!stack || stack->count <= 0) return false;
    made = inventory->selectItem(info, -1, rt::String());
  }
  if (made) slots->equip(made, holderValue, !fromInventory, slotName);
  return false;
}

// The attributes are tried in a fixed order and the first one present decides: an element with
// both "overweight" and "onItem" becomes an overweight trigger.
bool NPCEventHandler::_cmdEvent(const rt::Xml& x) {
  using event::XmlEvent;
  using EventList = rt::Array<rt::Ref<XmlEvent>>;
  static const rt::String kOverweight("overweight"), kCanComplete("canComplete"), kOnComplete("onComplete"),
      kOnItem("onItem"), kOnMount("onMount");
  rt::Ref<orvexfl::XmlPath> view = viewOf(x, nodePath());
  auto p = rt::as<Player>(player);
  rt::Ref<XmlEvent> trigger;
  if (x.exists(kOverweight)) {
    trigger = rt::make<event::OverweightEvent>(view, p, vars);
  } else if (x.exists(kCanComplete)) {
    trigger = rt::make<event::CanCompleteEvent>(view, p, vars);
  } else if (x.exists(kOnComplete)) {
    trigger = rt::make<event::OnCompleteEvent>(view, p, vars, Quest::get(x.get(kOnComplete)));
  } else if (x.exists(kOnItem)) {
    const rt::String id = x.get(kOnItem);
    // An unknown item id leaves `trigger` null, so nothing is registered; "onMount" is not tried
    // instead.
    if (item::ItemInfo::exists(id)) trigger = rt::make<event::OnItemEvent>(view, p, vars, item::ItemInfo::_get(id));
  } else if (x.exists(kOnMount)) {
    trigger = rt::make<event::MountEvent>(view, p, x.get(kOnMount), vars);
  }
  if (!trigger) return false;
  rt::Ref<EventList> list = events.as<EventList>();
  if (!list) {
    // A list handed in of another kind is taken over, so that every trigger
    // of the handler knows the one list it is kept in.
    list = rt::make<EventList>();
    if (auto other = events.as<rt::ArrayBase>())
      for (int32_t i = 0; i < other->length(); ++i)
        if (auto e = other->getDyn(i).as<XmlEvent>()) {
          // A moved trigger must point at the new list, or it would still refer to the old one.
          // Entries that are not triggers are left behind.
          e->eventList = list;
          list->push(e);
        }
    // Storing the typed list lets the next "event" command find it directly and skip the move.
    events = rt::Dynamic(list);
  }
  list->push(trigger);
  // Set after the choice of kind, so every new trigger gets its list in one place.
  trigger->eventList = list;
  return false;
}

}  // namespace mining::npc
