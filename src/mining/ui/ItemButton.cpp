/*
 * Runs a HUD button in one of two modes, chosen by whether a callback was given: a plain click, or
 * standing in for a bound key, where touch presses a controller action and release lets it go. A
 * non-null onPress marks the second mode, and _release() relies on it. For counted buttons,
 * setItem() stores the item first, then refreshCount() reads it back, formats the total and has
 * fitPlate() redraw the plate. Subscriptions live only between init() and destroy(), so a button
 * off the stage can show an old count until init() recounts.
 */
#include "mining/ui/ItemButton.hpp"

#include <algorithm>

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/ui/ControllerAction.hpp"
#include "mining/ui/TileIcon.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/Window.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/BoundMethod.hpp"

namespace mining::ui {

namespace {

// The action a button without a callback runs on release: let go of its
// controller action (the button's own doClick, which subclasses refine).
rt::Ref<rt::Function> releaseOf(ItemButton* self, const rt::String& key, int32_t code) {
  // The function is stored in the button's own onRelease, so a strong reference here would be a
  // cycle that keeps the button alive. Going through doClick also lets a subclass override take
  // effect, although the function is made in this constructor.
  rt::WeakRef<ItemButton> me(self);
  return rt::fn([me, key, code]() {
    if (rt::Ref<ItemButton> b = me.lock()) b->doClick(key, code);
  });
}

rt::Ref<rt::Function> pressOf(const rt::String& key, int32_t code) {
  // Without a key there is nothing to hold down; the null onPress then also makes _release() do
  // nothing.
  if (code == -1) return nullptr;
  return rt::fn([key, code]() { ControllerAction::press(key, code); });
}

int32_t codeFor(const rt::String& key) { return key.isNull() ? -1 : ControllerAction::codeOf(key); }

}  // namespace

// The code is looked up for the base class as well as for actionCode, since members are not yet
// initialised while the base is built. The release function needs the button itself, so it is set
// in the body.
ItemButton::ItemButton(const rt::Ref<rt::Object>& who, const rt::String& key, const rt::Ref<rt::Function>& onClick,
                       bool withCount, bool sfx)
    : PlayerButton(rt::String(), onClick, key, 1.0, 0.5, onClick ? nullptr : pressOf(key, codeFor(key))),
      player(rt::as<Player>(who)),
      sfx(sfx),
      actionKey(key),
      actionCode(codeFor(key)) {
  if (!onClick && !key.isNull()) onRelease = releaseOf(this, key, actionCode);
  icon = rt::make<platform::display::Sprite>();
  icon->set_x(16);
  icon->set_y(22);
  addChild(icon);
  if (!withCount) return;
  count = rt::make<orvex::common::mutables::Mutable>();
  count->set(rt::Dynamic(rt::String("")));
  countSprite_ =
      rt::make<orvexfl::TextSprite>(count, rt::make<orvex::text::CharacterPlacer>(0), 0xFFFFFF, 1, nullptr);
  countSprite_->set_x(34);
  countSprite_->set_y(22);
  addChild(countSprite_);
  darken = rt::make<platform::display::Sprite>();
  darken->set_x(16);
  darken->set_y(22);
  // Virtual calls made during construction stop at this class, so a subclass's countRight() first
  // applies at a later fit.
  fitPlate();
  // Index 0 puts the plate beneath the icon and the text.
  addChildAt(darken, 0);
  set_visible(false);
}

// Sizes the plate from the drawn text. Text bounds of x 34 and width 14 leave a room of 2 and give
// a width of 34 + 14 + 2 - 32 = 18; with countRight() at 48 the plate would end at 50, so text and
// plate both move 2 left.
void ItemButton::fitPlate() {
  // The plate's left edge, in the button's units.
  constexpr double left = 32, least = 15, textX = 34;
  double width = least;
  // An earlier fit may have shifted the text; measuring from there would give a wrong room.
  countSprite_->set_x(textX);
  countSprite_->draw();
  if (rt::Ref<platform::geom::Rectangle> b = countSprite_->getBounds(rt::Ref<platform::display::DisplayObject>(this));
      b && b->width > 0) {
    const double room = b->x - left;
    width = std::max(least, b->x + b->width + room - left);
  }
  // A count too wide for the room before countRight() moves left, over the
  // icon's corner, with its plate.
  const double right = countRight();
  const double shift = right > 0 ? std::max(0.0, left + width - right) : 0;
  countSprite_->set_x(textX - shift);
  rt::Ref<platform::display::Graphics> g = darken->get_graphics();
  g->clear();
  g->beginFill(0x000000, 0.7);
  // The rectangle is in the plate sprite's own coordinates, hence the subtraction of its x.
  g->drawRect(left - shift - darken->get_x(), 0, width, 10);
  g->endFill();
}


bool ItemButton::rebindable() const { return !get_stage() && !tracks; }

// Call only while rebindable() holds, which is not checked here: on the stage, added_ would go on
// listening to the earlier player's inventory.
void ItemButton::rebind(const rt::Ref<rt::Object>& who, const rt::Ref<rt::Function>& onClick) {
  player = rt::as<Player>(who);
  item = nullptr;
  icon->removeChildren();
  actionCode = codeFor(actionKey);
  onPress = onClick ? nullptr : pressOf(actionKey, actionCode);
  onRelease = onClick;
  if (!onClick && !actionKey.isNull()) onRelease = releaseOf(this, actionKey, actionCode);
  touch = -1;
  place(1.0, 0.5);
  set_alpha(REST_ALPHA);
  if (keyButton) keyButton->set_visible(true);
  if (!count) {
    set_visible(true);
    return;
  }
  count->set(rt::Dynamic(rt::String("")));
  // Refit after the text is emptied, so the plate returns to its least width of 15.
  fitPlate();
  darken->set_visible(true);
  set_visible(false);
}

rt::String ItemButton::countText() const {
  if (!count) return rt::String("");
  rt::Dynamic v = count->get();
  return v.isNull() ? rt::String("") : v.toString();
}

// Leaves the text as it was when the item, its definition, the player or the inventory is missing.
void ItemButton::refreshCount() {
  if (!count || !item || !item->info) return;
  rt::Ref<Player> p = player.lock();
  if (!p || !p->inventory) return;
  const int32_t n = p->inventory->getItemNameCount(item->info, item->getCustomName());
  count->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat(n)));
  fitPlate();
}

void ItemButton::setItem(const rt::Ref<item::Item>& it, bool force) {
  // An item changed in place is still the same pointer, so showing the change needs force.
  if (it.get() == item.get() && !force) return;
  item = it;
  if (count) {
    if (!item) {
      // The old icon stays in the hidden button until the next item replaces it.
      set_visible(false);
      return;
    }
    set_visible(true);
    refreshCount();
  }
  icon->removeChildren();
  if (item)
    if (rt::Ref<platform::display::DisplayObject> shown = item->createIcon().as<platform::display::DisplayObject>())
      icon->addChild(shown);
}

// Leaves item untouched, so going back to the same item's icon takes setItem() with force.
void ItemButton::setIcon(const rt::String& tile, const rt::String& anim) {
  icon->removeChildren();
  if (tile.isNull()) return;
  if (rt::Ref<platform::display::DisplayObject> shown = TileIcon::make(tile, anim)) icon->addChild(shown);
}

void ItemButton::add_item(const rt::Ref<rt::Event>& e) {
  auto ev = rt::as<item::ItemEvent>(e);
  if (!item || !ev || ev->item.get() != item->info.get()) return;
  refreshCount();
}

void ItemButton::doClick(const rt::String& key, int32_t code) { ControllerAction::release(key, code); }

// Calls onRelease directly, so letting go makes no button sound and works on a hidden button too.
void ItemButton::_release(const rt::Ref<rt::Event>&) {
  if (onPress && keyButton && onRelease) (*onRelease)();
}

void ItemButton::action() {
  if (!get_visible()) return;
  if (sfx && orvexfl::Button::globalOnRelease) (*orvexfl::Button::globalOnRelease)();
  if (onRelease) (*onRelease)();
}

void ItemButton::init(const rt::Ref<rt::Event>& event) {
  PlayerButton::init(event);
  if (count) {
    if (rt::Ref<Player> p = player.lock(); p && p->inventory)
      added_ = rt::Subscription(p->inventory, item::ItemEvent::ITEM_ADDED, rt::self(this, &ItemButton::add_item));
    // Changes made while the button was off the stage were not heard, so count again.
    if (item) refreshCount();
  }
  window_ = rt::Subscription(orvexfl::Window::dispatcher, orvexfl::Window::ADD_WINDOW,
                             rt::self(this, &ItemButton::_release));
}

void ItemButton::destroy(const rt::Ref<rt::Event>& event) {
  PlayerButton::destroy(event);
  added_.clear();
  window_.clear();
  // A call with a null event drops the subscriptions but does not release the action.
  if (event) _release(event);
}

rt::Ref<Player> ItemButton::getPlayer() const { return player.lock(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemButton, "com.tamsinvoll.mining.ui.ItemButton", mining::ui::PlayerButton)
void mining::ui::ItemButton::__reflect(rt::ClassBuilder<ItemButton>& b) {
  using C = ItemButton;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::Function>, bool, bool>(rt::opt(rt::Ref<rt::Function>()),
                                                                            rt::opt(true), rt::opt(true))
      .property("player", &C::getPlayer, nullptr)
      .field("icon", &C::icon)
      .field("item", &C::item)
      .field("count", &C::count)
      .field("sfx", &C::sfx)
      .field("darken", &C::darken)
      .method("countText", &C::countText)
      .method("setItem", &C::setItem, rt::opt(false))
      .method("setIcon", &C::setIcon, rt::opt(rt::String()))
      .method("add_item", &C::add_item)
      .method("doClick", &C::doClick)
      .method("_release", &C::_release)
      .method("action", &C::action)
      .method("init", &C::init)
      .method("destroy", &C::destroy);
}
