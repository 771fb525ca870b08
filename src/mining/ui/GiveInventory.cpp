/*
 * Builds the transfer window for one-way giving. The set-up reads the giver's purse once and
 * leaves the rest of the construction to TransferInventory, while the overrides narrow what the
 * base class would otherwise offer.
 */
#include "mining/ui/GiveInventory.hpp"

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Storage.hpp"

namespace mining::ui {

void GiveInventory::construct(const rt::Ref<rt::Object>& giver, const rt::Ref<item::BaseInventory>& fromInv,
                              const rt::Ref<item::BaseInventory>& toInv, const rt::Ref<Mutable>& fromTitle,
                              const rt::Ref<Mutable>& toTitle, const rt::Ref<rt::Object>& on,
                              const rt::Ref<Mutable>& fromCapacity, const rt::Ref<Mutable>& toCapacity) {
  // The cast gives null for a null giver as well as for an object that is not a Player; both throw
  // here, before the base window is built.
  rt::Ref<mining::Player> p = rt::as<mining::Player>(giver);
  if (!p) rt::throwNullReference();
  // Prices only while the giver holds coins (asking makes the purse).
  rt::Ref<item::Storage> coins = p->getStorage(rt::String("coins"));
  // A purse of 0 gives false and a purse of 1 gives true. The flag is worked out before the base
  // builds the window and is handed over as a plain value.
  const bool includeCost = coins && coins->cached_value > 0;
  TransferInventory::construct(giver, fromInv, toInv, fromTitle, toTitle, on, fromCapacity, toCapacity, 4,
                               includeCost, 0, nullptr);
}

rt::Ref<item::Inventory> GiveInventory::getSecondInventory() { return nullptr; }

void GiveInventory::addCenterColumn() {}

bool GiveInventory::isEnabled(const rt::Dynamic& data) {
  // Only what the giver holds may go; the other player's rows stay put.
  rt::Ref<item::ItemParent> row = data.as<item::ItemParent>();
  // A null or foreign value casts to null and stops the chain before isLeft sees it. The base test
  // comes last and can only narrow the result: a right-hand row stays disabled even where the base
  // would accept it.
  return row && isLeft(row) && TransferInventory::isEnabled(data);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::GiveInventory, "com.tamsinvoll.mining.ui.GiveInventory", mining::ui::TransferInventory)
void mining::ui::GiveInventory::__reflect(rt::ClassBuilder<GiveInventory>& b) {
  using T = GiveInventory;
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Ref<item::BaseInventory>, rt::Ref<Mutable>,
              rt::Ref<Mutable>, rt::Ref<rt::Object>, rt::Ref<Mutable>, rt::Ref<Mutable>>()
      .method("getSecondInventory", &T::getSecondInventory)
      .method("addCenterColumn", &T::addCenterColumn)
      .method("isEnabled", &T::isEnabled);
}
