#pragma once
// The vertical bar of category tabs on the left edge of an item window: an
// "all" tab, the vehicle tab when the owner's test accepts it, then one tab
// per registered category the test accepts, in registration order. Choosing
// a tab runs `onSetTab(category)` (null for "all"); the owner lists
// accordingly. While on the stage the bar listens to "item_added" of
// `watch` and adds the tab of any category that receives an item, below the
// existing ones. A category never gets two tabs; tabs are never removed.
//
// Construction (clickables: the owner's ClickableHandler, has: a function
// (category) -> Bool used only while constructing, onSetTab, watch: an
// inventory or null). Every tab is registered with the owner's navigation.
//
// The bar stands inside its owner, so it must not keep the owner alive:
// `clickables` is held weakly, and an `onSetTab` that is a method read off
// an object (a script's `this.setTab`) is kept as a weak binding of the
// same method; C++ owners pass `rt::self`. Other function values are kept
// as given.

#include <cstdint>
#include <vector>

#include "controls/ClickableHandler.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/ui/InventoryTab.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class InventoryTabs : public orvexfl::InitSprite {
 public:
  RT_CLASS(InventoryTabs)

  InventoryTabs(const rt::Ref<controls::ClickableHandler>& clickables, const rt::Ref<rt::Function>& has,
                const rt::Ref<rt::Function>& onSetTab, const rt::Ref<item::BaseInventory>& watch);
  explicit InventoryTabs(rt::EmptyTag) {}

  rt::Ref<InventoryTab> selected_tab;
  rt::Ref<rt::Function> onSetTab;
  rt::Ref<item::BaseInventory> watch;
  double _height = 0;
  rt::Ref<rt::StringMap<bool>> hasCategory;

  rt::Ref<controls::ClickableHandler> get_clickables() const { return clickables_.lock(); }
  void set_clickables(const rt::Ref<controls::ClickableHandler>& c) { clickables_ = c; }

  // The tab of the category (null: the "all" tab) unless it exists.
  void addTab(const rt::Ref<item::ItemCategory>& category);
  // The "item_added" listener: the tab of the added item's category.
  void _addTab(const rt::Ref<rt::Event>& event);
  // Adds the tab of every registered category without one that `has` accepts.
  void refresh(const rt::Ref<rt::Function>& has);
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // The tabs made so far, top to bottom.
  const std::vector<rt::Ref<InventoryTab>>& tabs() const { return tabs_; }
  // The tab shown for a category (null: "all"), or null.
  rt::Ref<InventoryTab> tabOf(const rt::Ref<item::ItemCategory>& category) const;
  // Eight tab heights: how far down a chosen tab may stand.
  double scrollLimit() const;
  // Keeps a tab at y (in the bar) within the scroll limit of the owner's top.
  void keepInView(double tabY);

 private:
  rt::WeakRef<controls::ClickableHandler> clickables_;
  rt::Subscription watchSub_;
  rt::Ref<rt::Function> listener_;
  // Also children of the bar; the tabs hold the bar only weakly, so this
  // list closes no cycle.
  std::vector<rt::Ref<InventoryTab>> tabs_;
  static bool accepts(const rt::Ref<rt::Function>& has, const rt::Ref<item::ItemCategory>& category);
};

}  // namespace mining::ui
