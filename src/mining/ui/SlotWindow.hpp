#pragma once
// What a window that shows a station's item slots answers its SlotHandler:
// the player using it, the details pane hovered slots are shown in, the
// extra chooser lines, whether a clicked holder is the window's result row
// (and was crafted), the chooser test and kind of a slot, the inventory the
// slots are filled from, the window height and the x at which the slot
// panel begins (the pane of a hovered slot ends there).
//
// An interface ("com.tamsinvoll.mining.ui.SlotWindow") next to an rt::Object
// base (the enchanting and modifying windows implement it).

#include <cstdint>

#include "mining/item/BaseInventory.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"

namespace mining::structure {
class Slot;
}

namespace mining::ui {

class Details;

class SlotWindow {
 public:
  virtual ~SlotWindow() = default;

  virtual rt::Ref<rt::Object> getPlayer() = 0;
  virtual rt::Ref<Details> getDetails() = 0;
  // The lines the plain chooser adds under a candidate (definition, sprite,
  // x, y, n); the next y.
  virtual int32_t getAdditional(const rt::Dynamic& info, const rt::Dynamic& sprite, const rt::Dynamic& a,
                                const rt::Dynamic& b, const rt::Dynamic& c) = 0;
  // True when `item` is the window's result row and the click was handled.
  virtual bool checkCreates(const rt::Dynamic& item) = 0;
  // The chooser's test of definitions for that slot, or null for none.
  virtual rt::Ref<rt::Function> filterSlot(const rt::Dynamic& item) = 0;
  // True when that slot is filled from the tabbed chooser.
  virtual bool isTabbed(const rt::Dynamic& item) = 0;
  virtual rt::Ref<item::BaseInventory> getInventory() = 0;
  virtual double getHeight() = 0;
  virtual double getOffsetX() = 0;

  // The frame of a window with a slot panel on its right: a panel of the
  // base width and one from base width - 1 to `width` (they overlap by one
  // pixel), both `height` high; the compound spans the larger extent.
  static rt::Ref<rt::Object> panelFrame(double baseWidth, double width, double height);

  // True when `item` is the first of `slots` (the slot the tabbed chooser
  // fills); false for no slots or a null list.
  static bool isFirstSlot(const rt::Ref<rt::Array<rt::Ref<structure::Slot>>>& slots, const rt::Dynamic& item);

  // The window behind `o`, or null.
  static SlotWindow* of(const rt::Ref<rt::Object>& o) { return dynamic_cast<SlotWindow*>(o.get()); }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<SlotWindow>& b);
};

}  // namespace mining::ui
