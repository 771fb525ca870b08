#pragma once
// The item list window: the stacks of an inventory that pass a filter, under
// a title; choosing one hands its stack (an `ItemParent`) to the select
// function, after which the list closes itself.
//
// Interim: nothing is drawn (no rows, icons, counts or extra rows yet); the
// list keeps what it was made with, sits where it was added and answers
// `choose` (select, then close) and `close`; `listAll` and `noneLabel` are
// kept as the caller set them. While a test has set `opened`,
// every list made is appended to it.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class ItemList : public platform::display::Sprite {
 public:
  RT_CLASS(ItemList)

  // (container, inventory, title, coins shown, filter (ItemInfo -> Bool),
  // select (ItemParent), columns, a mode, the extra-row function (ItemInfo,
  // parent sprite, Int, x, y -> next y) and further layout values, kept as
  // given).
  ItemList(const rt::Dynamic& container, const rt::Dynamic& inventory, const rt::Dynamic& title, bool coins,
           const rt::Ref<rt::Function>& filter, const rt::Ref<rt::Function>& select, int32_t columns = 1,
           int32_t mode = 0, const rt::Ref<rt::Function>& extraRow = nullptr);
  explicit ItemList(rt::EmptyTag) {}

  rt::Dynamic inventory;
  rt::Dynamic title;
  bool coins = false;
  rt::Ref<rt::Function> filter;
  rt::Ref<rt::Function> select;
  rt::Ref<rt::Function> extraRow;
  int32_t columns = 1;
  int32_t mode = 0;
  // Also list accepted definitions the inventory does not hold (count 0),
  // and the label of the extra empty entry (null: none); set by the caller.
  bool listAll = false;
  rt::Dynamic noneLabel;
  // Called once when the list has closed (may be null).
  rt::Ref<rt::Function> onClose;

  // Hands the stack to `select`, then closes.
  void choose(const rt::Dynamic& stack);
  // Off the parent, then onClose (taken and cleared first).
  void close();

  static rt::Ref<rt::Array<rt::Ref<ItemList>>> opened;
};

}  // namespace mining::ui
