#pragma once
// The HUD of a player on foot: the HUD base plus the status bars, the
// projectile displays of the "weapon" and "shield" slots, one button per
// equipment slot, the clock an event script sets, and ability buttons in the
// hotkey slots that hold an ability.
//
// Which parts exist comes from the "gui" elements of the player type's XML
// (`include`): in document order, an element whose attribute `name` is
// "false" hides the part; "true" goes on to the next element; otherwise an
// element with "hideAll" "true" hides it. No element hiding it shows it.
//
// A player whose hotkeys are all empty at the HUD's first build gets its
// usable inventory stacks on the first slots, in inventory order.
//
// A load of a game over the one shown (while `keeping` is set) takes the
// HUD of the player it replaces down with its hotkey and equipment buttons
// kept aside; the new player's HUD, when that player is of the same
// definition and equipment slots, takes them over instead of making new
// ones, each made again what a new one shows (ItemButton::rebind). What is
// not taken is let go by `dropKept` when the load's area switch ends.

#include <cstdint>

#include "mining/ui/EquipmentButton.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/Projectiles.hpp"
#include "mining/ui/Bars.hpp"
#include "orvexfl/IXml.hpp"

namespace mining::ui {

class PlayerGUI : public GUI {
 public:
  RT_CLASS(PlayerGUI)

  explicit PlayerGUI(const rt::Ref<rt::Object>& player);
  explicit PlayerGUI(rt::EmptyTag) {}

  // The status bars (a StatusBars).
  rt::Ref<Bars> bars;
  rt::Ref<Projectiles> projectiles;
  rt::Ref<Projectiles> projectiles_offhand;
  rt::Ref<rt::Array<rt::Ref<EquipmentButton>>> equipb;
  // The holder of the clock, or null.
  rt::Ref<rt::Object> clock;

  void _init(const rt::Ref<tiles::Tile>& tile) override;
  rt::Ref<platform::display::DisplayObject> makeHotkey(int32_t i) override;
  void useHotkey(int32_t i) override;
  bool include(const rt::String& name) override;

  bool includeBars() { return include(rt::String("bars")); }
  bool includeEquipB() { return include(rt::String("equipButtons")); }
  bool includeProjectiles() { return include(rt::String("projectiles")); }

  bool hasClock() { return static_cast<bool>(clock); }
  void setClock(const rt::Ref<rt::Object>& display);

  // Puts the usable stacks of the inventory on the hotkey slots when all are empty.
  void fillEmptyHotkeys();

  // The "gui" include rule over a player type's XML.
  static bool includeIn(const rt::Ref<orvexfl::IXml>& typeXml, const rt::String& name);

  void destroy() override;

  // Set while a load switches the shown area: a HUD taken down then for a
  // player that is no longer the game's keeps its buttons aside.
  static bool keeping;
  // Lets the buttons kept aside go.
  static void dropKept();
  // How many buttons the last build took over (hotkeys and equipment).
  int32_t __reused = 0;

 private:
  // Puts this HUD's hotkey and equipment buttons aside (see keeping).
  void keepParts();
  rt::Ref<rt::Array<rt::Ref<EquipmentButton>>> takeKeptEquipment();

  bool filled_ = false;
};

}  // namespace mining::ui
