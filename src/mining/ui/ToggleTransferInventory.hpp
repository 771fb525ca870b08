#pragma once
// A transfer window between the player's own inventory (left) and any other
// inventory (right). When an area is given and it has a main storehouse, a
// button under the left list switches the left side between the player's
// inventory and that storehouse's; the left title always names what the
// left list shows and the button names what it would switch to. Should the
// storehouse be gone when the button is pressed, the left side goes back to
// the player's inventory and the button is hidden.
//
// Built with rt::create: construct(player, inventory, toTitle, layer,
// toCapacity, area, toAddWeight = 0, xml = null).

#include <cstdint>

#include "mining/ui/TransferInventory.hpp"
#include "mining/world/Area.hpp"

namespace mining::ui {

class ToggleTransferInventory : public TransferInventory {
 public:
  RT_CLASS(ToggleTransferInventory)

  ToggleTransferInventory() = default;
  explicit ToggleTransferInventory(rt::EmptyTag) {}

  void construct(const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& inventory,
                 const rt::Ref<Mutable>& toTitle, const rt::Ref<rt::Object>& layer,
                 const rt::Ref<Mutable>& toCapacity, const rt::Ref<world::Area>& area, int32_t toAddWeight = 0,
                 const rt::Ref<rt::Xml>& xml = nullptr);

  // The left list's title, which the toggle changes.
  rt::Ref<Mutable> title;
  // The area whose main storehouse the toggle reaches, or null.
  rt::Ref<world::Area> area;

  // The toggle's action.
  void toggleInvAlt();
};

}  // namespace mining::ui
