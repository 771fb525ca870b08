#pragma once
// The HUD's inventory button: a half-size PlayerButton on the right edge at
// vertical place `pos`, bound to a controller action; its release runs onClick.
//
// Interim: the bag is the still tile "inventory", without its "bag" animation.

#include "mining/ui/PlayerButton.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class InventoryButton : public PlayerButton {
 public:
  RT_CLASS(InventoryButton)

  InventoryButton(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onClick, const rt::String& key,
                  double pos);

  rt::WeakRef<rt::Object> player;
};

}  // namespace mining::ui
