#pragma once
// The player's equipment screen: an equipment window over the player's own
// slots whose list shows, right of every slot row, a compact row for the
// vanity slot of the same id, and whose information panel is the character
// panel with the "view" (statistics) and "allocate" (skill points) buttons.
// The window is 118 high whatever the number of slots; the list keeps its 7
// visible rows and scrolls.
//
// `allocateSkill` (player) opens the skill window titled "allocate" of
// section "skill" on layer 2 of the application's container; the level-up
// popup calls it. While a test has set `opened`, each window made appends
// itself there, and `skillCalls` records every allocateSkill's player.

#include "mining/ui/EquipmentWindow.hpp"
#include "runtime/Array.hpp"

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
  void viewStats();

  static void allocateSkill(const rt::Ref<rt::Object>& player);

  static constexpr double HEIGHT = 118;

  static rt::Ref<rt::DynArray> opened;
  static rt::Ref<rt::DynArray> skillCalls;
};

}  // namespace mining::ui
