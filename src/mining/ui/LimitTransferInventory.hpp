#pragma once
// A transfer into an inventory that may carry at most `limit` weight (a
// container of limited size). Every move into it is cut down to what still
// fits at that moment; a move of which nothing fits is refused with the
// "inventory_full" warning (over the player, when there is one) and changes
// nothing. Moves out of it and items without weight are never limited. The
// right weight display shows its load against the limit.
//
// Built with rt::create: construct(player, fromInventory, inv, fromTitle,
// toTitle, layer, fromCapacity, limit, xml = null).

#include <cstdint>

#include "mining/ui/TransferInventory.hpp"

namespace mining::ui {

class LimitTransferInventory : public TransferInventory {
 public:
  RT_CLASS(LimitTransferInventory)

  LimitTransferInventory() = default;
  explicit LimitTransferInventory(rt::EmptyTag) {}

  void construct(const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& fromInventory,
                 const rt::Ref<item::Inventory>& inv, const rt::Ref<Mutable>& fromTitle,
                 const rt::Ref<Mutable>& toTitle, const rt::Ref<rt::Object>& layer,
                 const rt::Ref<Mutable>& fromCapacity, int32_t limit, const rt::Ref<rt::Xml>& xml = nullptr);

  // The limited inventory (the right side) and the most it may carry.
  rt::Ref<item::Inventory> inv;
  int32_t limit = 0;

  rt::Ref<item::Inventory> getSecondInventory() override;
  bool _moveItems(const rt::Ref<item::BaseInventory>& src, const rt::Ref<item::BaseInventory>& dst,
                  const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t value, const rt::String& name) override;
};

}  // namespace mining::ui
