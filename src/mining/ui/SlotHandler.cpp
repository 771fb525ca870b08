/*
 * Turns clicks and hovers on slot rows into changes of the slots and of the details pane. A click
 * that the window does not claim either empties the slot or opens a chooser, and the chooser's
 * answer comes back through a callback into setItem, which checks the choice again before the slot
 * takes it. Window, handler and slot are locked afresh at each entry, because a chooser can answer
 * long after the click that opened it.
 */
#include "mining/ui/SlotHandler.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/Storage.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "mining/ui/SelectItemList.hpp"
#include "mining/ui/SlotWindow.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"

namespace mining::ui {

namespace {

// Whether the player's purse can hold coins; the "coins" storage is made
// (and announced) when the player has none yet.
bool holdsCoins(const rt::Ref<rt::Object>& player) {
  auto p = rt::as<mining::Player>(player);
  // An object of another class counts as having no purse.
  if (!p) return false;
  rt::Ref<item::Storage> coins = p->getStorage(rt::String("coins"));
  // The limit is tested, not the balance: an empty purse with room for 100 coins still counts.
  return coins && coins->cached_max_value > 0;
}

}  // namespace

SlotHandler::SlotHandler(const rt::Ref<rt::Object>& wnd) : wnd_(wnd) {}

// The pointer returned is only good while `keep` holds the window, so callers declare `keep` in
// the scope that uses the pointer. It is null when the window has gone or does not implement
// SlotWindow.
SlotWindow* SlotHandler::window(rt::Ref<rt::Object>& keep) const {
  keep = wnd_.lock();
  return SlotWindow::of(keep);
}

bool SlotHandler::isEnabled(const rt::Dynamic&) { return true; }

void SlotHandler::onHover(const rt::Dynamic& item) {
  rt::Ref<rt::Object> keep;
  SlotWindow* w = window(keep);
  if (!w) return;
  rt::Ref<Details> details = w->getDetails();
  if (!details) return;
  if (item.isNull()) {
    details->setInfo(rt::Dynamic(), nullptr);
  } else {
    // What the slot holds can depend on the player, so the player goes along with the row. A slot
    // with nothing in it shows as an empty pane.
    rt::Ref<rt::Object> held = ItemValueRenderer::heldOf(item, rt::Dynamic(w->getPlayer()));
    details->setInfo(held ? rt::Dynamic(held) : rt::Dynamic(), nullptr);
  }
  // Width and height are read after setInfo, so they belong to the content just set. With the
  // panel at 200 and a pane 120 wide, x is 80.
  details->set_x(w->getOffsetX() - details->_width);
  // Rounded to a whole pixel, halves up: a window 301 high and a pane 100 high give 100.5, so y is
  // 101.
  details->set_y(std::floor((w->getHeight() - details->_height) * 0.5 + 0.5));
}

void SlotHandler::onSelect(const rt::Dynamic& item) {
  rt::Ref<rt::Object> keep;
  SlotWindow* w = window(keep);
  if (!w) return;
  // Asked first, as the result row must never reach the slot code below.
  if (w->checkCreates(item)) return;
  rt::Ref<rt::Object> player = w->getPlayer();
  rt::Ref<structure::Slot> slot = item.as<structure::Slot>();
  if (!slot) return;
  // Shift on an empty slot has nothing to remove and goes on to the chooser.
  if (orvexfl::adv::AdvApp::shiftDown && slot->getItem(rt::Dynamic(player))) {
    setItem(slot, nullptr);
    return;
  }
  // The chooser keeps the callback, so the callback holds handler and slot weakly; an open chooser
  // then keeps neither alive, and an answer that comes too late is dropped.
  rt::WeakRef<SlotHandler> self(rt::Ref<SlotHandler>(this));
  rt::WeakRef<structure::Slot> weakSlot(slot);
  auto select = rt::nativeFunction([self, weakSlot](rt::Args a) {
    rt::Ref<SlotHandler> h = self.lock();
    rt::Ref<structure::Slot> s = weakSlot.lock();
    // A call without arguments counts as the null choice, which empties the slot.
    if (h && s) h->setItem(s, a.empty() ? nullptr : a[0].as<item::ItemParent>());
    return rt::Dynamic();
  });
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  rt::Ref<orvexfl::ContainerSprite> container = app ? app->container : nullptr;
  rt::Ref<platform::display::DisplayObject> chooser;
  if (w->isTabbed(item)) {
    chooser = rt::make<SelectItemList>(rt::as<mining::Player>(player), rt::Ref<rt::Object>(container), select, true,
                                       nullptr, w->filterSlot(item), w->getInventory());
  } else {
    // The window is captured directly rather than through the handler, since only the window is
    // needed to add the lines.
    rt::WeakRef<rt::Object> weakWnd = wnd_;
    auto additional = rt::nativeFunction([weakWnd](rt::Args a) {
      rt::Ref<rt::Object> o = weakWnd.lock();
      SlotWindow* sw = SlotWindow::of(o);
      auto arg = [&a](size_t i) { return i < a.size() ? a[i] : rt::Dynamic(); };
      // The fifth argument is the y reached so far; handing it back unchanged tells the list that
      // no lines were added.
      if (!sw) return arg(4);
      return rt::Dynamic(sw->getAdditional(arg(0), arg(1), arg(2), arg(3), arg(4)));
    });
    chooser = rt::make<ItemList>(rt::Ref<rt::Object>(container), w->getInventory(),
                                 rt::Dynamic(orvex::common::Lang::getText("common", "inventory")), holdsCoins(player),
                                 w->filterSlot(item), select, false,
                                 rt::Dynamic(orvex::common::Lang::getText("common", "none")), additional);
  }
  if (container && chooser) container->addDisplay(chooser, 2);
}

void SlotHandler::setItem(const rt::Ref<structure::Slot>& slot, const rt::Ref<item::ItemParent>& choice) {
  if (!slot) return;
  // Checked before the inventory test, so a row with nothing to give is turned away without a
  // lookup.
  if (choice && choice->count <= 0) return;
  // A choice must still lie in an inventory that pays for it: a stale row
  // (taken meanwhile) or one without an inventory would put an item in the
  // slot for nothing.
  if (choice && (!choice->item || !choice->inventory ||
                 choice->inventory->getItemValueCount(choice->item, choice->value, choice->name) <= 0))
    return;
  rt::Ref<rt::Object> keep;
  SlotWindow* w = window(keep);
  rt::Ref<rt::Object> player = w ? w->getPlayer() : nullptr;
  // The held item goes back to the player: without one it would be lost.
  if (!player && slot->getItem(rt::Dynamic())) return;
  slot->setItem(rt::Dynamic(player), choice);
  // The pane is cleared first so that the second call shows the slot's new content from scratch,
  // even if this slot was on show already.
  onHover(rt::Dynamic());
  onHover(rt::Dynamic(slot));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::SlotHandler, "com.tamsinvoll.mining.ui.SlotHandler", rt::Object)
void mining::ui::SlotHandler::__reflect(rt::ClassBuilder<SlotHandler>& b) {
  using H = SlotHandler;
  b.ctor<rt::Ref<rt::Object>>()
      .implements(controls::ItemHandler::__staticClass())
      .property("wnd", &H::get_wnd, &H::set_wnd)
      .method("onSelect", &H::onSelect)
      .method("onHover", &H::onHover)
      .method("isEnabled", &H::isEnabled)
      .method("setItem", &H::setItem);
}
