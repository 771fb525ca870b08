#pragma once
// The HUD of a player (its bars, hotkeys, coins and storages).
// Interim: nothing is drawn. The HUD knows its player (weakly), is made
// current and torn down as every GUI is, and while it is current it hears
// the controller's "hotkey1" to "hotkey8" taps and uses the player's hotkey
// slots 0 to 7. A player whose hotkeys are all empty when its HUD is first
// built gets its usable inventory stacks on the first slots, in inventory
// order, since there is no window yet to put items on hotkeys.

#include <cstdint>

#include "mining/ui/GUI.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class PlayerGUI : public GUI {
 public:
  RT_CLASS(PlayerGUI)

  static constexpr int32_t HOTKEYS = 8;

  explicit PlayerGUI(const rt::Ref<rt::Object>& player);
  explicit PlayerGUI(rt::EmptyTag) {}

  rt::WeakRef<rt::Object> player;

  rt::Ref<rt::Object> getPlayer() { return player.lock(); }

  void init() override;
  void destroy() override;
  // Uses hotkey slot i of the player; false when nothing applied.
  bool useHotkey(int32_t i);
  // A controller tap: "hotkeyN" uses slot N - 1.
  void onTap(const rt::Ref<rt::Event>& e);
  // Puts the usable stacks of the inventory on the hotkey slots when all are empty.
  void fillEmptyHotkeys();

  // The clock shown on the HUD, or null; `setClock` replaces it (null
  // removes it). Interim: the clock is kept, not drawn.
  rt::Ref<rt::Object> clock;
  void setClock(const rt::Ref<rt::Object>& c) { clock = c; }

 private:
  rt::Subscription tap_;
};

}  // namespace mining::ui
