#pragma once
// The item button of one hotkey slot: bound to the action "hotkey" + (i + 1),
// at x = 152 + 22 * (i mod 4) on the bottom row, 16 pixels higher for slots
// 4 to 7, and Tile.SIZE + 66 further left on touch screens. Its click runs
// the given function, else the player's `useHotkey` (i).
//
// It shows what the player's slot holds and follows the player's
// "hotkey_changed" for its slot while on the stage: an empty slot shows no
// item (a counted button hides); one item shows that item with its count;
// several items (an outfit) show a stack of their icons without count or
// plate: the first four rise in a column at x 12 (y 0, -6, -12, -18), each
// behind the one before, the rest run leftwards at y 0 (x 0, -12, ...), each
// on top. A count too wide to end before the next slot's key hint (three
// digits) moves left over its icon's corner, so it never crowds that hint.

#include <cstdint>

#include "mining/ui/ItemButton.hpp"

namespace mining::ui {

class Hotkey : public ItemButton {
 public:
  RT_CLASS(Hotkey)

  Hotkey(const rt::Ref<rt::Object>& player, int32_t i, const rt::Ref<rt::Function>& onClick = nullptr,
         bool count = true);

  int32_t hotkey = 0;

  // "hotkey_changed" (an IntEvent with the slot); null re-reads the slot.
  void hotkey_changed(const rt::Ref<rt::Event>& e = nullptr);
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Hands the button (off the stage, see rebindable) to another player as if
  // made for it with `onClick`: it keeps its slot and count kind.
  void rebind(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onClick);

  // How far both hotkey rows stand above the bottom-anchored button position.
  static constexpr double LIFT = 4;
  // The distance from one slot to the next, in the HUD's pixels.
  static constexpr double SLOT_STEP = 22;
  // The width of the key sheet's smallest cap, drawn.
  static constexpr double SMALL_CAP = 20;

  // Where slot i stands on the hotkey grid.
  static double slotX(int32_t i);
  static double slotY(int32_t i, double baseY);

 protected:
  // Where the next slot's key hint begins: the count's plate ends there.
  double countRight() override;

 private:
  rt::Subscription changed_;
};

}  // namespace mining::ui
