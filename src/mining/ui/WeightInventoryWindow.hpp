#pragma once
// The player's inventory window with the carried weight at the top of its
// side column (right of the close button, above the character bars): the
// form the HUD and the event scripts open. While a test has set `opened`, every window made
// is appended to it.

#include "mining/ui/InventoryWindow.hpp"
#include "runtime/Array.hpp"

namespace mining::ui {

class WeightInventoryWindow : public InventoryWindow {
 public:
  RT_CLASS(WeightInventoryWindow)

  WeightInventoryWindow(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer);

  // The weight display (a Weight), null when none could be made.
  rt::Ref<rt::Object> weight;

  static rt::Ref<rt::DynArray> opened;
};

}  // namespace mining::ui
