#pragma once
// The pop-up in which the player picks one item: a one-column scroll list of
// the stacks that qualify, an item details pane beside it and the caller's
// title on a tab. Openers: farm plots (crops, fertilisers, animals), lairs
// and power plants, the feeding and transforming actions, enchanting slots,
// equipment windows, projectile choice, and event scripts.
//
// Construction (parent, inventory, title, includeCost, filter, select,
// showEmpty = false, noneText = null, additional = null, equipment = null,
// damagedOnly = false, valueFilter = null, enabled = null, noneItem = null):
//   rows  for every registered definition that `filter` (ItemInfo -> Bool)
//         accepts: one row per held entry (value and custom name) that
//         `valueFilter` (ItemInfo, value, name -> Bool) accepts, carrying
//         that entry's count; with `showEmpty` a definition not held gives
//         one count-0 row; with `equipment` (EquipmentSlots) every equipped
//         item `filter` accepts gives a row of count 1 without inventory;
//         with `damagedOnly` only rows of a value above 0 stay; the rows are
//         sorted by category, cost and name (`Inventory.ascCost`)
//   none  with `noneText`, a first row without item labelled with it (or
//         showing `noneItem`), which selects null
//   pane  hovering a row shows a fresh Item of it (value and custom name) in
//         the details pane, with the sell price when `includeCost`, and the
//         lines of `additional` (ItemInfo, target, width, x, y -> next y);
//         the pane is centred vertically on the window
// The list is placed at 0.3 of the free width of `parent` (the pane needs
// the room on the right) and centred vertically; the opener adds it to its
// layer. The rows are fixed at construction.
//
// A row is enabled when it holds something (count above 0) and `enabled`
// (ItemInfo -> Bool), when given, accepts its definition; the "none" row is
// always enabled. Choosing an enabled row calls `select(row)` once (an
// `ItemParent`, null for "none") and closes the list; a disabled row is
// refused (nothing is called, the list stays), so a count-0 row can never be
// handed out; so is a row whose inventory no longer holds its entry (value
// and custom name) when it is chosen. Cancelling closes the list without calling `select`.
//
// While a test has set `opened`, every list made is appended to it.

#include <cstdint>
#include <vector>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui::details {
class ItemDetails;
}

namespace mining::ui {

class ItemList : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(ItemList)

  ItemList(const rt::Ref<rt::Object>& parent, const rt::Ref<item::BaseInventory>& inventory, const rt::Dynamic& title,
           bool includeCost, const rt::Ref<rt::Function>& filter, const rt::Ref<rt::Function>& select,
           bool showEmpty = false, const rt::Dynamic& noneText = rt::Dynamic(),
           const rt::Ref<rt::Function>& additional = nullptr, const rt::Ref<item::EquipmentSlots>& equipment = nullptr,
           bool damagedOnly = false, const rt::Ref<rt::Function>& valueFilter = nullptr,
           const rt::Ref<rt::Function>& enabled = nullptr, const rt::Ref<rt::Object>& noneItem = nullptr);

  rt::Ref<details::ItemDetails> details;
  rt::Ref<rt::Function> _onSelect;
  rt::Ref<rt::Function> additional;
  rt::Ref<rt::Function> enabled;
  // What the list was made with (read by openers and tests).
  rt::Ref<item::BaseInventory> inventory;
  rt::Ref<orvex::common::mutables::Mutable> title;
  bool includeCost = false;
  rt::Ref<rt::Function> filter;
  bool showEmpty = false;
  rt::Ref<orvex::common::mutables::Mutable> noneText;

  void onSelect(const rt::Dynamic& row) override;
  void onHover(const rt::Dynamic& row) override;
  bool isEnabled(const rt::Dynamic& row) override;

  static bool isDamaged(const rt::Ref<item::ItemParent>& row);

  // The rows' data in display order ("none" as null).
  const std::vector<rt::Dynamic>& rows() const { return rows_; }

  // The text of a title or label argument: an observable text as it is,
  // anything else (a string) as a constant text; null stays null.
  static rt::Ref<orvex::common::mutables::Mutable> textOf(const rt::Dynamic& text);

  static rt::Ref<rt::Array<rt::Ref<ItemList>>> opened;

 private:
  std::vector<rt::Dynamic> rows_;
  bool chosen_ = false;
  void gather(const rt::Ref<item::EquipmentSlots>& equipment, bool damagedOnly,
              const rt::Ref<rt::Function>& valueFilter, std::vector<rt::Ref<item::ItemParent>>& out);
};

}  // namespace mining::ui
