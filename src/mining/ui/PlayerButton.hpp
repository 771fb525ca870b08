#pragma once
// The common HUD button: an engine button placed against the right edge of
// the application's container, showing a picture tile and the key (or
// gamepad button) bound to one controller action.
//
// Construction (tile, onRelease, key, pos, scale = 1, onPress = null): the
// picture is a TileDrawable of the tile named `tile` (a missing name is
// logged "No Tile found: " and leaves no picture); the button stands at
// x = W - 32 * scale, y = floor((H - 32 * scale) * pos + 0.5) with W and H the
// container's size, scaled by `scale`; the picture moves to (15, 1) when pos
// is exactly 0, else to (15, 15); the hit size is 32 x 32 in the button's own
// units; with a key a KeyRenderer of that action at (16, 16) becomes child 0,
// behind the picture. A button at the top edge (pos exactly 0) has its
// picture in the key's upper right corner, over the key's letter: there the
// key stands TOP_KEY_DROP lower, at (16, 20), so the letter shows below the
// picture. It rests at alpha 0.75 and rises to 1 while a touch or the mouse
// moves over it.
//
// On the stage it also hears "touch_move" on the touch adapter (priority: the
// open-window count + 1). A release counts only for the touch that pressed
// the button.

#include <cstdint>

#include "controls/KeyRenderer.hpp"
#include "orvexfl/Button.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class PlayerButton : public orvexfl::Button {
 public:
  RT_CLASS(PlayerButton)

  PlayerButton(const rt::String& tile, const rt::Ref<rt::Function>& onRelease, const rt::String& key, double pos,
               double scale = 1, const rt::Ref<rt::Function>& onPress = nullptr);

  // Rest and hover opacity.
  static constexpr double REST_ALPHA = 0.75;
  // How much lower the key of a top-edge button stands, in the button's units.
  static constexpr double TOP_KEY_DROP = 4;

  rt::Ref<controls::KeyRenderer> keyButton;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void mouse_move(const rt::Ref<orvexfl::events::TEvent>& e);
  void mouse_up(const rt::Ref<orvexfl::events::TEvent>& e) override;

  // The drawable of a picture tile, or null (a missing name is logged).
  static rt::Ref<rt::Object> pictureOf(const rt::String& tile);

 protected:
  // Stands the button where construction puts it for (pos, scale) in the
  // application's container as it is now.
  void place(double pos, double scale);

 private:
  rt::Subscription move_;
};

}  // namespace mining::ui
