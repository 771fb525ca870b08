#pragma once
// A half-size HUD button (scale 0.5, bottom right) tied to a controller
// action, showing one item's icon or a tile icon.
//
// Interim: the item is kept (`setItem`), not drawn; the count text is a plain
// string (`countText`) when the button was made with a count; `setIcon`
// shows a tile (or its looping animation) in `icon`. Without a click
// function, touching the button presses and releases its action on the
// controller (`doClick`). No inventory or "add_window" listeners yet.

#include <cstdint>

#include "mining/ui/PlayerButton.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class ItemButton : public PlayerButton {
 public:
  RT_CLASS(ItemButton)

  ItemButton(const rt::Ref<rt::Object>& player, const rt::String& key, const rt::Ref<rt::Function>& onClick = nullptr,
             bool count = true, bool sfx = true);

  rt::WeakRef<rt::Object> player;
  // Holder of the item or tile icon, at (16, 22).
  rt::Ref<platform::display::Sprite> icon;
  rt::Ref<rt::Object> item;
  bool count = true;
  rt::String countText;
  bool sfx = true;
  // The controller action, or null.
  rt::String actionKey;

  void setItem(const rt::Ref<rt::Object>& item, bool force = false);
  // Shows the tile named `tile` (as animation `anim` when given) instead of an item.
  void setIcon(const rt::String& tile, const rt::String& anim = rt::String());
  // Releases the action on the controller.
  virtual void doClick(const rt::String& key, int32_t code);
};

}  // namespace mining::ui
