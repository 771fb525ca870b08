/*
 * Lets a touch button stand in for a controller action. The constructor hands the base a press
 * function and then fills in a release function if none is set, both built on the same key code,
 * so the controller gets a matching pair. A callback suppresses the press function. The icon comes
 * last and is optional.
 */
#include "mining/ui/IconButton.hpp"

#include "controls/Controller.hpp"
#include "runtime/BoundMethod.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

namespace {

// The key code handed to the controller: its code + 1, -1 staying -1.
int32_t codeOf(const rt::String& key) {
  // No key name, no controller and an action without a key all end as -1; a real code of 0 is
  // passed on as 1.
  if (key.isNull() || !controls::Controller::instance) return -1;
  const int32_t code = controls::Controller::instance->getKeyCode(key);
  return code == -1 ? -1 : code + 1;
}

rt::Ref<rt::Function> pressOf(const rt::String& key, const rt::Ref<rt::Function>& callback) {
  if (key.isNull() || callback) return nullptr;
  const int32_t code = codeOf(key);
  if (code == -1) return nullptr;
  // The code is fixed when the button is made, but the controller is looked up at each press, as
  // it may be gone by then.
  return rt::fn([key, code]() {
    if (controls::Controller::instance) controls::Controller::instance->press(key, code);
  });
}

}  // namespace

IconButton::IconButton(const rt::Ref<rt::Object>&, const rt::String& key, const rt::String& tile,
                       const rt::String& anim, const rt::Ref<rt::Function>& callback, bool sfx)
    : PlayerButton(rt::String(), callback, key, 1.0, 0.5, pressOf(key, callback)), sfx(sfx) {
  // Unlike the press, the release is set up even when the code is -1.
  if (!onRelease && !key.isNull()) {
    const int32_t code = codeOf(key);
    // The button itself holds this function, so a strong reference would make the button keep
    // itself alive.
    rt::WeakRef<IconButton> self(this);
    onRelease = rt::fn([self, key, code]() {
      if (rt::Ref<IconButton> b = self.lock()) b->doClick(key, code);
    });
  }
  // Leaving here costs only the icon: press and release are already in place.
  if (tile.isNull()) return;
  rt::Ref<tiles::Tile> t = tiles::Tile::get(tile);  // a missing name is logged and leaves no icon
  if (!t) return;
  icon = rt::make<platform::display::Sprite>();
  icon->set_x(16);
  icon->set_y(22);
  if (anim.isNull())
    icon->addChild(tiles::Tile::makeIcon(rt::Dynamic(t)));
  else
    icon->addChild(rt::make<tiles::render::StaticPlayAnimation>(t, anim, 10, true, nullptr));
  addChild(icon);
}

void IconButton::doClick(const rt::String& key, int32_t code) {
  if (controls::Controller::instance) controls::Controller::instance->release(key, code);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::IconButton, "com.tamsinvoll.mining.ui.IconButton", mining::ui::PlayerButton)
void mining::ui::IconButton::__reflect(rt::ClassBuilder<IconButton>& b) {
  using C = IconButton;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::String, rt::String, rt::Ref<rt::Function>, bool>(
       rt::opt(rt::Ref<rt::Function>()), rt::opt(true))
      .field("sfx", &C::sfx)
      .field("icon", &C::icon)
      .method("doClick", &C::doClick);
}
