#include "mining/ui/Hotkey.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "controls/KeyRenderer.hpp"
#include "mining/item/Item.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/BoundMethod.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

double Hotkey::slotX(int32_t i) {
  double x = 152 + SLOT_STEP * (i % 4);
  if (Main::TOUCHSCREEN) x -= tiles::Tile::SIZE + 66;
  return x;
}

// The lower row stands LIFT pixels above where the button would sit, so that the half-scale item icon and its
// count (placed 11 pixels below the key hint) end inside the screen instead of past its bottom edge.
double Hotkey::slotY(int32_t i, double baseY) { return (i >= 4 ? baseY - 16 : baseY) - LIFT; }

namespace {

rt::Ref<rt::Function> clickOf(const rt::Ref<rt::Object>& player, int32_t i, const rt::Ref<rt::Function>& onClick) {
  if (onClick) return onClick;
  rt::WeakRef<rt::Object> who(player);
  return rt::fn([who, i]() {
    if (rt::Ref<Player> p = rt::as<Player>(who.lock())) p->useHotkey(i);
  });
}

}  // namespace

Hotkey::Hotkey(const rt::Ref<rt::Object>& player, int32_t i, const rt::Ref<rt::Function>& onClick, bool count)
    : ItemButton(player, rt::String("hotkey" + std::to_string(i + 1)), clickOf(player, i, onClick), count),
      hotkey(i) {
  set_x(slotX(i));
  set_y(slotY(i, get_y()));
}

double Hotkey::countRight() {
  // The next slot's key hint stands where this one's does, one step to the
  // right, centred on the renderer's drawing point: the count's plate ends
  // where the narrowest cap there begins.
  if (!keyButton || get_scaleX() <= 0) return 0;
  return SLOT_STEP / get_scaleX() + keyButton->get_x() + keyButton->tx - SMALL_CAP / 2;
}

void Hotkey::rebind(const rt::Ref<rt::Object>& who, const rt::Ref<rt::Function>& onClick) {
  ItemButton::rebind(who, clickOf(who, hotkey, onClick));
  set_x(slotX(hotkey));
  set_y(slotY(hotkey, get_y()));
}

void Hotkey::hotkey_changed(const rt::Ref<rt::Event>& e) {
  if (e) {
    auto ie = rt::as<orvexfl::events::IntEvent>(e);
    if (!ie || ie->value != hotkey) return;
  }
  rt::Ref<Player> p = player.lock();
  rt::Ref<rt::Array<rt::Ref<item::Item>>> items = p ? p->getHotkey(hotkey) : nullptr;
  if (!items || items->length() == 0) {
    setItem(nullptr, true);
    return;
  }
  if (items->length() == 1) {
    if (darken) darken->set_visible(true);
    setItem(items->get(0), false);
    return;
  }
  // An outfit: the icons of all its items, stacked; no count.
  item = nullptr;
  set_visible(true);
  if (count) count->set(rt::Dynamic(rt::String("")));
  if (darken) darken->set_visible(false);
  icon->removeChildren();
  double column = 12, rise = 0;
  for (int32_t k = 0; k < items->length(); ++k) {
    rt::Ref<item::Item> it = items->get(k);
    rt::Ref<platform::display::DisplayObject> shown =
        it ? it->createIcon().as<platform::display::DisplayObject>() : nullptr;
    if (shown) {
      shown->set_x(column);
      shown->set_y(column == 12 ? rise : 0);
      if (column == 12)
        icon->addChildAt(shown, 0);
      else
        icon->addChild(shown);
    }
    if (rise > -18)
      rise -= 6;
    else
      column -= tiles::Tile::SIZE * 0.75;
  }
}

void Hotkey::init(const rt::Ref<rt::Event>& event) {
  ItemButton::init(event);
  if (rt::Ref<Player> p = player.lock())
    changed_ = rt::Subscription(p, Player::HOTKEY_CHANGED, rt::self(this, &Hotkey::hotkey_changed));
  hotkey_changed(nullptr);
}

void Hotkey::destroy(const rt::Ref<rt::Event>& event) {
  ItemButton::destroy(event);
  changed_.clear();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Hotkey, "com.tamsinvoll.mining.ui.Hotkey", mining::ui::ItemButton)
void mining::ui::Hotkey::__reflect(rt::ClassBuilder<Hotkey>& b) {
  using C = Hotkey;
  b.ctor<rt::Ref<rt::Object>, int32_t, rt::Ref<rt::Function>, bool>(rt::opt(rt::Ref<rt::Function>()), rt::opt(true))
      .field("hotkey", &C::hotkey)
      .method("hotkey_changed", &C::hotkey_changed, rt::opt(rt::Ref<rt::Event>()))
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .staticMethod("slotX", &C::slotX);
}
