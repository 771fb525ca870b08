#pragma once
// The give window: a player hands items to another player. The giver's
// inventory on the left, the other player's on the right; items only go
// from left to right (the right rows are shown but never enabled), and the
// centre column is a 4-pixel gap without move-everything buttons. Each side
// shows its player's load against its capacity; the details pane shows sell
// prices only while the giver holds coins.
//
// Built with rt::create: construct(player, fromInventory, toInventory,
// fromTitle, toTitle, layer, fromCapacity, toCapacity).

#include "mining/ui/TransferInventory.hpp"

namespace mining::ui {

class GiveInventory : public TransferInventory {
 public:
  RT_CLASS(GiveInventory)

  GiveInventory() = default;
  explicit GiveInventory(rt::EmptyTag) {}

  void construct(const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& fromInventory,
                 const rt::Ref<item::BaseInventory>& toInventory, const rt::Ref<Mutable>& fromTitle,
                 const rt::Ref<Mutable>& toTitle, const rt::Ref<rt::Object>& layer,
                 const rt::Ref<Mutable>& fromCapacity, const rt::Ref<Mutable>& toCapacity);

  rt::Ref<item::Inventory> getSecondInventory() override;
  void addCenterColumn() override;
  bool isEnabled(const rt::Dynamic& row) override;
};

}  // namespace mining::ui
