#include "mining/ui/IconButton.hpp"

#include "mining/ui/ControllerAction.hpp"
#include "mining/ui/TileIcon.hpp"
#include "runtime/BoundMethod.hpp"

namespace mining::ui {

namespace {

rt::Ref<rt::Function> pressOf(const rt::String& key, const rt::Ref<rt::Function>& callback) {
  if (key.isNull() || callback) return nullptr;
  const int32_t code = ControllerAction::codeOf(key);
  if (code == -1) return nullptr;
  return rt::fn([key, code]() { ControllerAction::press(key, code); });
}

}  // namespace

IconButton::IconButton(const rt::Ref<rt::Object>&, const rt::String& key, const rt::String& tile,
                       const rt::String& anim, const rt::Ref<rt::Function>& callback, bool sfx)
    : PlayerButton(rt::String(), callback, key, 1.0, 0.5, pressOf(key, callback)), sfx(sfx) {
  if (!onRelease && !key.isNull()) {
    const int32_t code = ControllerAction::codeOf(key);
    rt::WeakRef<IconButton> self(this);
    onRelease = rt::fn([self, key, code]() {
      if (rt::Ref<IconButton> b = self.lock()) b->doClick(key, code);
    });
  }
  if (tile.isNull()) return;
  rt::Ref<platform::display::DisplayObject> shown = TileIcon::make(tile, anim);  // a missing name leaves no icon
  if (!shown) return;
  icon = rt::make<platform::display::Sprite>();
  icon->set_x(16);
  icon->set_y(22);
  icon->addChild(shown);
  addChild(icon);
}

void IconButton::doClick(const rt::String& key, int32_t code) { ControllerAction::release(key, code); }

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
