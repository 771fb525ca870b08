#include "mining/ui/ItemButton.hpp"

#include "controls/Controller.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

namespace {

int32_t codeOf(const rt::String& key) {
  if (key.isNull() || !controls::Controller::instance) return -1;
  const int32_t code = controls::Controller::instance->getKeyCode(key);
  return code == -1 ? -1 : code + 1;
}

}  // namespace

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
    const int32_t code = codeOf(key);
    rt::String k = key;
    onPress = rt::fn([k, code]() {
      if (controls::Controller::instance) controls::Controller::instance->press(k, code);
    });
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
  rt::Ref<tiles::Tile> t = tiles::Tile::get(tile);
  if (!t) return;
  if (anim.isNull())
    icon->addChild(tiles::Tile::makeIcon(rt::Dynamic(t)));
  else
    icon->addChild(rt::make<tiles::render::StaticPlayAnimation>(t, anim, 10, true, nullptr));
}

void ItemButton::doClick(const rt::String& key, int32_t code) {
  if (controls::Controller::instance) controls::Controller::instance->release(key, code);
}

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
