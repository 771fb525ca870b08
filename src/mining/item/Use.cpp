/*
 * Runs a stored item use after checking afresh that the item is still there. use() asks
 * stillHeld() first and hands the record itself to Action::use only on a yes. The check reads the
 * live inventories and equipment on each call, and its answer is not kept. The reflection block at
 * the end exposes the same fields and both methods by name.
 */
#include "mining/item/Use.hpp"

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlot.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

Use::Use(rt::Ref<Action> action, rt::Dynamic player, rt::Ref<ItemInfo> item, int32_t value, rt::String name,
         rt::Dynamic window, rt::Dynamic itemvalue, bool incStorehouse)
    : action(std::move(action)),
      player(std::move(player)),
      item(std::move(item)),
      value(value),
      name(std::move(name)),
      window(std::move(window)),
      itemvalue(std::move(itemvalue)),
      incStorehouse(incStorehouse) {}

bool Use::stillHeld() const {
  auto p = player.as<Player>();
  if (!p || !item) return true;
  // Looks in the player's own inventory first, then in the one getInv picks for incStorehouse.
  // Either may be null, and a count above 0 in one of them is enough.
  auto inInventory = [&](const rt::Ref<ItemInfo>& info, int32_t v, const rt::String& n) {
    if (p->inventory && p->inventory->getItemValueCount(info, v, n) > 0) return true;
    rt::Ref<BaseInventory> inventory = p->getInv(incStorehouse);
    return inventory && inventory->getItemValueCount(info, v, n) > 0;
  };
  if (auto* holder = dynamic_cast<ItemValue*>(itemvalue.as<rt::Object>().get())) {
    // A slot answers with what it wears now; an inventory entry keeps its
    // item, which must still be counted there.
    rt::Ref<Item> held = holder->getItem(player);
    // Definitions are compared by pointer. The value and name looked up below are those the holder
    // has now, not the captured ones, so an entry whose value went from 5 to 7 is searched for as
    // 7.
    if (!held || held->info != item) return false;
    if (dynamic_cast<EquipmentSlot*>(holder)) return true;
    return inInventory(held->info, held->value, held->getNameStr());
  }
  if (inInventory(item, value, name)) return true;
  return p->equipment && p->equipment->isEquipped(item, value, name);
}

bool Use::use() {
  // Keeps this record alive until the action returns, even if running it drops the last outside
  // reference.
  rt::Ref<Use> hold(this);
  if (!stillHeld()) {
    RT_TRACE(rt::Dynamic(rt::String("Cannot use ") + (item ? item->id : rt::String("null")) +
                         ": the item is no longer held"));
    return false;
  }
  return Action::use(hold);
}

}  // namespace mining::item

RT_REGISTER(mining::item::Use, "com.tamsinvoll.mining.item.Use", rt::Object)
void mining::item::Use::__reflect(rt::ClassBuilder<Use>& b) {
  b.ctor<rt::Ref<Action>, rt::Dynamic, rt::Ref<ItemInfo>, int32_t, rt::String, rt::Dynamic, rt::Dynamic, bool>(
       rt::opt(false))
      .field("action", &Use::action)
      .field("player", &Use::player)
      .field("item", &Use::item)
      .field("value", &Use::value)
      .field("name", &Use::name)
      .field("window", &Use::window)
      .field("itemvalue", &Use::itemvalue)
      .field("incStorehouse", &Use::incStorehouse)
      .method("use", &Use::use)
      .method("stillHeld", &Use::stillHeld);
}
