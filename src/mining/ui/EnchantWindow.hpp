#pragma once
// The enchanting window of an enchanting station: it fills the station's
// slots from the player's inventory (any item into the first slot, the
// station's `filterSlot` for the others), asks the station's `slotCreates`
// and `craft`s the recipe it gives, and moves the chosen recipe to the
// front with `setFirstRecipe`.
//
// Interim: nothing is drawn and nothing is chosen; the window keeps what it
// was made with (inventory, layer, player, station) and answers `close`
// (off the parent, then `onClose` once). While a test has set `opened`,
// every window made is appended to it.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class EnchantWindow : public platform::display::Sprite {
 public:
  RT_CLASS(EnchantWindow)

  // (inventory for item operations, layer, player, station, player).
  EnchantWindow(const rt::Dynamic& inventory, const rt::Dynamic& layer, const rt::Dynamic& player,
     const rt::Dynamic& station, const rt::Dynamic& owner);
  explicit EnchantWindow(rt::EmptyTag) {}

  rt::Dynamic inventory;
  rt::Dynamic layer;
  rt::Dynamic player;
  rt::Dynamic station;
  rt::Ref<rt::Function> onClose;

  // Off the parent, then onClose (taken and cleared first).
  void close();

  static rt::Ref<rt::Array<rt::Ref<EnchantWindow>>> opened;
};

}  // namespace mining::ui
