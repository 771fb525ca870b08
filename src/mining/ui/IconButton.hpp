#pragma once
// A hotkey-bar button standing for one controller action ("hotkey1" to
// "hotkey8") with an icon tile or a looping tile animation. Without a
// callback, touching it presses that action on the controller and letting go
// releases it, so it behaves exactly like the bound key (key code: the
// controller's code + 1, -1 staying -1; no press when the action has no
// key). A callback replaces both. It sits at the bottom right, 16 x 16; the
// HUD moves it into its slot.

#include <cstdint>

#include "mining/ui/PlayerButton.hpp"

namespace mining::ui {

class IconButton : public PlayerButton {
 public:
  RT_CLASS(IconButton)

  IconButton(const rt::Ref<rt::Object>& player, const rt::String& key, const rt::String& tile, const rt::String& anim,
             const rt::Ref<rt::Function>& callback = nullptr, bool sfx = true);

  // Kept for callers that read it by name; the button does not use it.
  bool sfx = true;
  // The icon holder at (16, 22), or null without a (known) tile.
  rt::Ref<platform::display::Sprite> icon;

  // Releases the action on the controller.
  void doClick(const rt::String& key, int32_t code);
};

}  // namespace mining::ui
