#include "mining/ui/ItemButton.hpp"

#include "mining/ui/ControllerAction.hpp"
#include "mining/ui/TileIcon.hpp"

namespace mining::ui {

ItemButton::ItemButton(const rt::Ref<rt::Object>& player, const rt::String& key, const rt::Ref<rt::Function>& onClick,
                       bool count, bool sfx)
    : PlayerButton(rt::String(), onClick, key, 1.0, 0.5), player(player), count(count), sfx(sfx), actionKey(key) {
  icon = rt::make<platform::display::Sprite>();
  icon->set_x(16);
  icon->set_y(22);
  addChild(icon);
  if (count) countText = rt::String("");
  if (!onClick && !key.isNull()) {
    // Touching the button works its action as if the bound key were used.
    const int32_t code = ControllerAction::codeOf(key);
    rt::String k = key;
    onPress = rt::fn([k, code]() { ControllerAction::press(k, code); });
    rt::WeakRef<ItemButton> self(this);
    onRelease = rt::fn([self, k, code]() {
      if (rt::Ref<ItemButton> b = self.lock()) b->doClick(k, code);
    });
  }
}

void ItemButton::setItem(const rt::Ref<rt::Object>& it, bool force) {
  if (it.get() == item.get() && !force) return;
  item = it;
}

void ItemButton::setIcon(const rt::String& tile, const rt::String& anim) {
  icon->removeChildren();
  if (rt::Ref<platform::display::DisplayObject> shown = TileIcon::make(tile, anim)) icon->addChild(shown);
}

void ItemButton::doClick(const rt::String& key, int32_t code) { ControllerAction::release(key, code); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemButton, "com.tamsinvoll.mining.ui.ItemButton", mining::ui::PlayerButton)
void mining::ui::ItemButton::__reflect(rt::ClassBuilder<ItemButton>& b) {
  using C = ItemButton;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::Function>, bool, bool>(rt::opt(rt::Ref<rt::Function>()),
                                                                            rt::opt(true), rt::opt(true))
      .field("icon", &C::icon)
      .field("item", &C::item)
      .field("count", &C::count)
      .field("countText", &C::countText)
      .field("sfx", &C::sfx)
      .method("setItem", &C::setItem, rt::opt(false))
      .method("setIcon", &C::setIcon, rt::opt(rt::String()))
      .method("doClick", &C::doClick);
}
