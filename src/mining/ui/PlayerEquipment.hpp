#pragma once
// The player's equipment screen: an equipment window over the player's own
// slots whose list shows, right of every slot row, a compact row for the
// vanity slot of the same id, and whose information panel is the character
// panel with the "view" (statistics) and "allocate" (skill points) buttons.
// The statistics button stands below the panel's last stat line and the
// skill button below the window; when the font's lines leave no room for the
// first above the experience rows, it stands on the window's top row
// instead, left of the title tab, where no part of the HUD lies (below the
// window the status bars and the hotkeys do), at the x it would have had
// below the window, so that the controller's navigation is the same.
// The window is 118 high whatever the number of slots; the list keeps its 7
// visible rows and scrolls.
//
// The character panel fills the whole information column, so the details
// pane of the hovered slot lies over the slot list instead, in the half of
// the list away from the hovered row: the panel stays readable and so does
// the row being looked at.
//
// `allocateSkill` (player) opens the skill window titled "allocate" of
// section "skill" on layer 2 of the application's container; the level-up
// popup calls it. While a test has set `opened`, each window made appends
// itself there, and `skillCalls` records every allocateSkill's player.

#include "mining/ui/EquipmentWindow.hpp"
#include "runtime/Array.hpp"

#include <vector>

namespace mining::ui {

namespace _PlayerEquipment {
class VanitySlots;
}

class PlayerEquipment : public EquipmentWindow {
 public:
  RT_CLASS(PlayerEquipment)

  PlayerEquipment(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& container);

  rt::Ref<_PlayerEquipment::VanitySlots> vanity;

  double getHeight() override;
  void addSlot(const rt::String& slot) override;
  void addInfo(double x) override;
  void _showInventory() override;
  double getSlotsWidth() override;
  void onHover(const rt::Dynamic& slot) override;
  // Places the details pane over the slot list, away from `hovered`'s row.
  void centreDetails() override;
  void viewStats();

  // The slot whose row (or vanity row) the pointer or focus is on; null for none.
  rt::String hovered;
  // The slot ids in the order of their list rows.
  std::vector<rt::String> rowSlots;

  static void allocateSkill(const rt::Ref<rt::Object>& player);

  static constexpr double HEIGHT = 118;

  static rt::Ref<rt::DynArray> opened;
  static rt::Ref<rt::DynArray> skillCalls;
};

}  // namespace mining::ui
