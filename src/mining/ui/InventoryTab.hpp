#pragma once
// One tab of a category tab bar (InventoryTabs): a button 20 wide and of the
// button skin's standard height at x -19 (standing out of the owner's left
// edge by 19 pixels) showing the category's icon (an item definition's icon,
// else the tile of that id; an unknown id logs "No Tile found: " and shows
// nothing) or, for the "all" tab, the word "all" at half scale.
//
// onClick darkens the previously chosen tab to 0.6, brightens this one,
// tells the bar's owner (`onSetTab(tab)`) and keeps the tab in view;
// onHover(true) keeps it in view too. Made only by InventoryTabs.addTab.

#include "controls/Button.hpp"
#include "mining/item/ItemCategory.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class InventoryTabs;

class InventoryTab : public controls::Button {
 public:
  RT_CLASS(InventoryTab)

  InventoryTab(const rt::Ref<InventoryTabs>& tabs, double y, const rt::Ref<item::ItemCategory>& tab);
  explicit InventoryTab(rt::EmptyTag) {}

  // The bar the tab belongs to (its parent: held weakly).
  rt::Ref<InventoryTabs> get_tabs() const;
  rt::Ref<item::ItemCategory> tab;

  int32_t getTextAlign() override;
  void onHover(bool over) override;
  bool onClick() override;

  // The drawn content (the icon or the word), at (2, 1).
  rt::Ref<platform::display::DisplayObject> content;

  static constexpr double WIDTH = 20;
  static constexpr double X = -19;

 private:
  rt::WeakRef<InventoryTabs> tabs_;
};

}  // namespace mining::ui
