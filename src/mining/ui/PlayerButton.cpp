/*
 * Sets up a HUD button that stays dim until a touch or the mouse moves over it. Construction gives
 * the picture and both callbacks to the engine button, stands the button in the container, then
 * slips the key drawing under the picture. Between init and destroy it listens for touch moves,
 * which set the opacity from the pointer's position. Releases are filtered by touch id before the
 * engine button sees them.
 */
#include "mining/ui/PlayerButton.hpp"

#include <cmath>

#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileDrawable.hpp"

namespace mining::ui {

rt::Ref<rt::Object> PlayerButton::pictureOf(const rt::String& tile) {
  if (tile.isNull()) return nullptr;
  rt::Ref<tiles::Tile> t = tiles::Tile::get(tile);  // logs "No Tile found: " for a missing name
  if (!t) return nullptr;
  return rt::make<tiles::TileDrawable>(t);
}

PlayerButton::PlayerButton(const rt::String& tile, const rt::Ref<rt::Function>& onRelease, const rt::String& key,
                           double pos, double scale, const rt::Ref<rt::Function>& onPress)
    : orvexfl::Button(onPress, onRelease, pictureOf(tile)) {
  place(pos, scale);
  // Must run before the key goes in at index 0: until then child 0 is the picture, if there is
  // one.
  if (get_numChildren() > 0) {
    rt::Ref<platform::display::DisplayObject> picture = getChildAt(0);
    picture->set_x(15);
    picture->set_y(pos == 0 ? 1 : 15);
  }
  _width = 32;
  _height = 32;
  if (!key.isNull()) {
    keyButton = rt::make<controls::KeyRenderer>(key, 16, pos == 0 ? 16 + TOP_KEY_DROP : 16, nullptr);
    addChildAt(keyButton, 0);
  }
  set_alpha(REST_ALPHA);
}

// In an 800 x 600 container, scale 2 and pos 0.5 give x = 736 and y = floor(268.5) = 268; pos 1
// gives y = 536, flush with the bottom. Without a container both sizes stay 0 and x becomes -32 *
// scale.
void PlayerButton::place(double pos, double scale) {
  double w = 0, h = 0;
  if (rt::Ref<orvexfl::Application> app = orvexfl::Application::instance)
    if (app->container) {
      w = app->container->getWidth();
      h = app->container->getHeight();
    }
  set_x(w - 32 * scale);
  set_y(std::floor((h - 32 * scale) * pos + 0.5));
  set_scaleY(scale);
  set_scaleX(scale);
}

void PlayerButton::init(const rt::Ref<rt::Event>& event) {
  orvexfl::Button::init(event);
  if (rt::Ref<orvexfl::TouchAdapter> ta = orvexfl::TouchAdapter::instance)
    move_ = rt::Subscription(ta, orvexfl::TouchAdapter::TOUCH_MOVE, rt::self(this, &PlayerButton::mouse_move), false,
                             orvexfl::WindowCount::window_ct + 1);
}

void PlayerButton::destroy(const rt::Ref<rt::Event>& event) {
  orvexfl::Button::destroy(event);
  move_.clear();
}

void PlayerButton::mouse_move(const rt::Ref<orvexfl::events::TEvent>& e) {
  set_alpha(e && inBounds(e) ? 1.0 : REST_ALPHA);
}

void PlayerButton::mouse_up(const rt::Ref<orvexfl::events::TEvent>& e) {
  if (!e || e->id != touch) return;  // another touch's release is not ours
  // Dims even if the pointer is still over the button; the next move inside it brightens it again.
  set_alpha(REST_ALPHA);
  orvexfl::Button::mouse_up(e);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::PlayerButton, "com.tamsinvoll.mining.ui.PlayerButton", orvexfl::Button)
void mining::ui::PlayerButton::__reflect(rt::ClassBuilder<PlayerButton>& b) {
  using C = PlayerButton;
  // These defaults repeat the ones in the constructor's declaration, so change both together.
  b.ctor<rt::String, rt::Ref<rt::Function>, rt::String, double, double, rt::Ref<rt::Function>>(
          rt::opt(1.0), rt::opt(rt::Ref<rt::Function>()))
      .field("keyButton", &C::keyButton)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("mouse_move", &C::mouse_move)
      .method("mouse_up", &C::mouse_up);
}
