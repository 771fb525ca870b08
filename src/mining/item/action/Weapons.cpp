// Weapons and their ammunition: "fire" (an action of ammunition) fires a
// weapon of the group it names with the used item, "setProjectile" (an
// action of a weapon) lets the player choose the ammunition the weapon
// fires, which `Action::setProjectile` stores in the weapon's custom name.
#include "mining/item/Action.hpp"

#include "mining/Player.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/item/Storage.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/StringTools.hpp"

namespace mining::item {

namespace {

const rt::String kWith("with"), kProjectile("projectile"), kP("p"), kCoins("coins");

// The definition of a chosen projectile: an item, a counted stack (what a
// list hands over) or a definition itself.
rt::Ref<ItemInfo> definitionOf(const rt::Dynamic& chosen) {
  if (rt::Ref<ItemInfo> info = chosen.as<ItemInfo>()) return info;
  if (rt::Ref<Item> item = chosen.as<Item>()) return item->info;
  if (rt::Ref<ItemCt> stack = chosen.as<ItemCt>()) return stack->item;
  return nullptr;
}

}  // namespace

void Action::setProjectile(const rt::Dynamic& itemvalue, const rt::Ref<mining::Player>& player,
                           const rt::Dynamic& projectile) {
  if (projectile.isNull()) return;
  auto* holder = dynamic_cast<ItemValue*>(itemvalue.as<rt::Object>().get());
  if (!holder) return;
  const rt::Dynamic who(player);
  rt::Ref<Item> weapon = holder->getItem(who);
  rt::Ref<ItemInfo> chosen = definitionOf(projectile);
  if (!weapon || !weapon->info || !chosen) return;
  const rt::String fallback = weapon->info->xml ? weapon->info->xml->get(kProjectile) : rt::String();
  rt::Ref<ItemInfo> standard = fallback.isNull() ? nullptr : ItemInfo::get(fallback);
  // The default ammunition is stored as no choice at all.
  const rt::String value = chosen == standard ? rt::String() : chosen->id;
  holder->setName(who, ItemInfo::setParameter(weapon->getNameStr(), kP, value));
}

namespace action_detail {

bool fire(const UseContext& u, bool underwater) {
  if (!Action::accessArea(u.player, underwater)) return false;
  const rt::String with = u.xml ? u.xml->get(kWith) : rt::String();
  rt::Ref<Item> weapon = Action::getItemGroup(u.player, with);
  if (weapon && u.player->canUseEquipment(weapon, false)) {
    // Only the game's own player fires through its sprite.
    if (u.player->isPlayer(true))
      if (rt::Ref<renderer::PlayerRenderer> sprite = rt::as<renderer::PlayerRenderer>(u.player->renderer))
        sprite->useEquipment(weapon, u.item);
    return false;
  }
  // No weapon to fire this with, or not now: say which is needed. Without
  // "with" there is no weapon definition, and its place stays empty.
  rt::Ref<ItemInfo> needed = with.isNull() ? nullptr : ItemInfo::get(with);
  rt::String message = text("warning", "cannot_fire")->get().toString();
  message = rt::StringTools::replace(message, rt::String("{projectile}"),
                                     Action::itemLabel(u.item, u.cells->value, u.cells->name));
  message = rt::StringTools::replace(message, rt::String("{weapon}"),
                                     needed ? Action::itemLabel(needed, 0, rt::String()) : rt::String(""));
  mining::seam::WindowOpener::open("dialogue.show", {message});
  return false;
}

void chooseProjectile(const UseContext& u) {
  rt::Ref<mining::Player> player = u.player;
  rt::Ref<BaseInventory> inventory =
      player->vehicle && player->vehicle->fullInventory ? rt::Ref<BaseInventory>(player->vehicle->fullInventory)
                                                         : rt::Ref<BaseInventory>(player->inventory);
  if (!inventory) return;
  rt::Dynamic holder = u.itemvalue;
  if (holder.isNull())
    if (rt::Ref<Item> held = inventory->selectItem(u.item, u.cells->value, u.cells->name))
      holder = rt::Dynamic(rt::make<InventoryValue>(held));
  if (holder.isNull()) return;
  // The list shows the coins when the purse can hold any; asking for the
  // purse makes it (and announces it) the first time.
  rt::Ref<Storage> coins = player->getStorage(kCoins);
  const bool showCoins = coins && coins->cached_max_value >= 1;
  rt::Ref<ItemInfo> weapon = u.item;
  auto filter = rt::nativeFunction([weapon](rt::Args a) {
    return rt::Dynamic(Action::isProjectile(rt::arg(a, 0).as<ItemInfo>(), weapon));
  });
  auto chosen = rt::nativeFunction([holder, player](rt::Args a) {
    Action::setProjectile(holder, player, rt::arg(a, 0));
    return rt::Dynamic();
  });
  showOnUI(mining::seam::WindowOpener::open("itemList", {uiContainer(), inventory, rt::Dynamic(u.action->getName()), showCoins, filter,
                                                   chosen}));
}

}  // namespace action_detail

}  // namespace mining::item
