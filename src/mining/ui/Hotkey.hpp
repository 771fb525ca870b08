#pragma once
// The item button of one hotkey slot: bound to the action "hotkey" + (i + 1),
// at x = 152 + 22 * (i mod 4) on the bottom row, 16 pixels higher for slots
// 4 to 7, and Tile.SIZE + 66 further left on touch screens. Its click runs
// the given function, else the player's `useHotkey` (i).
//
// Interim: shows the slot's first item (kept in `item`) when made; no
// "hotkey_changed" listener yet.

#include <cstdint>

#include "mining/ui/ItemButton.hpp"

namespace mining::ui {

class Hotkey : public ItemButton {
 public:
  RT_CLASS(Hotkey)

  Hotkey(const rt::Ref<rt::Object>& player, int32_t i, const rt::Ref<rt::Function>& onClick = nullptr,
         bool count = true);

  int32_t hotkey = 0;

  // Where slot i stands on the hotkey grid.
  static double slotX(int32_t i);
  static double slotY(int32_t i, double baseY);
};

}  // namespace mining::ui
