/*
 * Puts a weight cap on one side of a transfer window by overriding the step that moves items.
 * construct records the capped inventory and its limit, then leaves the building of the window to
 * the base class. Each later move is compared with that inventory, trimmed if needed and passed on
 * to the base, which does the actual transfer.
 */
#include "mining/ui/LimitTransferInventory.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"

namespace mining::ui {

void LimitTransferInventory::construct(const rt::Ref<rt::Object>& p, const rt::Ref<item::BaseInventory>& fromInv,
                                       const rt::Ref<item::Inventory>& limited, const rt::Ref<Mutable>& fromTitle,
                                       const rt::Ref<Mutable>& toTitle, const rt::Ref<rt::Object>& on,
                                       const rt::Ref<Mutable>& fromCapacity, int32_t most, const rt::Ref<rt::Xml>& xml) {
  // Set before the base construct runs, so that an override reached from there already finds both.
  inv = limited;
  limit = most;
  TransferInventory::construct(p, fromInv, limited, fromTitle, toTitle, on, fromCapacity,
                               rt::make<orvex::common::mutables::Static>(rt::Dynamic(most)), 24, true, 0, xml);
}

rt::Ref<item::Inventory> LimitTransferInventory::getSecondInventory() { return nullptr; }

bool LimitTransferInventory::_moveItems(const rt::Ref<item::BaseInventory>& src,
                                        const rt::Ref<item::BaseInventory>& dst, const rt::Ref<item::ItemInfo>& item,
                                        int32_t count, int32_t value, const rt::String& name) {
  // The destination is compared by identity, so moves the other way pass straight through. The
  // weight test also keeps the division below from dividing by zero.
  if (inv && item && dst == rt::Ref<item::BaseInventory>(inv) && item->weight > 0) {
    // What still fits, by the load the inventory carries now.
    const double room = std::floor((static_cast<double>(limit) - inv->weight) / item->weight);
    // With limit 50, load 42 and item weight 3, room is floor(8 / 3) = 2. An inventory already
    // over its limit gives a negative room and is refused here; the negated test also catches a
    // NaN.
    if (!(room >= 1)) {
      if (player) player->showWarning(rt::Dynamic(orvex::common::Lang::getText("warning", "inventory_full")));
      return false;
    }
    // Cast only when room is below count, so the value is known to fit an int32. In the example
    // above a request for 5 becomes 2, while a request for 1 stays 1.
    if (room < count) count = static_cast<int32_t>(room);
  }
  return TransferInventory::_moveItems(src, dst, item, count, value, name);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::LimitTransferInventory, "com.tamsinvoll.mining.ui.LimitTransferInventory",
            mining::ui::TransferInventory)
void mining::ui::LimitTransferInventory::__reflect(rt::ClassBuilder<LimitTransferInventory>& b) {
  using T = LimitTransferInventory;
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Ref<item::Inventory>, rt::Ref<Mutable>,
              rt::Ref<Mutable>, rt::Ref<rt::Object>, rt::Ref<Mutable>, int32_t, rt::Ref<rt::Xml>>(
       rt::opt(rt::Ref<rt::Xml>()))
      .field("inv", &T::inv)
      .field("limit", &T::limit)
      .method("getSecondInventory", &T::getSecondInventory)
      .method("_moveItems", &T::_moveItems);
}
