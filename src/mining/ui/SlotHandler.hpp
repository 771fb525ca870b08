#pragma once
// The handler of the station slot rows of the enchanting and modifying
// windows (and of their result row), talking to the window through
// SlotWindow.
//
// onSelect(holder): the window's result row is the window's to handle
// (checkCreates); else, with Shift held and the slot filled, the slot is
// emptied into the player's inventory; else a chooser opens on layer 2 of
// the application's container: the tabbed SelectItemList for the slots the
// window calls tabbed, the plain ItemList (title "common.inventory", sell
// prices when the player's purse holds coins, the "none" choice that
// empties the slot, the window's extra lines) for the others, both with the
// window's test for the slot and its inventory.
// onHover(holder): the slot's held item in the window's details pane (null
// clears it), the pane's right edge on the slot panel's left edge, centred
// on the window's height. isEnabled: always true.
// setItem(slot, choice): a null choice or one counting above 0 goes into
// the slot (the old item back to the player, one unit out of the choice's
// inventory); a count-0 choice changes nothing, nor does one its
// inventory no longer holds or that lies in no inventory (it would not be
// paid for), nor emptying a filled slot without a player to give the item
// back to. The pane then shows the slot anew.
//
// The window is held weakly (it owns the handler); with the window gone the
// handler does nothing.

#include "controls/ItemHandler.hpp"
#include "mining/item/ItemParent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::structure {
class Slot;
}

namespace mining::ui {

class SlotWindow;

class SlotHandler : public rt::Object, public controls::ItemHandler {
 public:
  RT_CLASS(SlotHandler)

  explicit SlotHandler(const rt::Ref<rt::Object>& wnd);
  SlotHandler() = default;

  rt::Ref<rt::Object> get_wnd() const { return wnd_.lock(); }
  void set_wnd(const rt::Ref<rt::Object>& w) { wnd_ = w; }

  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic& item) override;
  void setItem(const rt::Ref<structure::Slot>& slot, const rt::Ref<item::ItemParent>& choice);

 private:
  rt::WeakRef<rt::Object> wnd_;
  SlotWindow* window(rt::Ref<rt::Object>& keep) const;
};

}  // namespace mining::ui
