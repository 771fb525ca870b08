#pragma once
// A tabbed item list that hands the chosen row to its caller and closes:
// the item pickers of the enchanting window and of the event scripts.
// Placed at the fractions 0.2 / 0.5 of the layer. Closing it any other way
// (the inventory key, cancel) calls nothing.

#include "mining/ui/TabbedItemList.hpp"

namespace mining::ui {

class SelectItemList : public TabbedItemList {
 public:
  RT_CLASS(SelectItemList)

  SelectItemList(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer, const rt::Ref<rt::Function>& onSelect,
                 bool incNone, const rt::Ref<orvex::common::mutables::Mutable>& title = nullptr,
                 const rt::Ref<rt::Function>& filter = nullptr,
                 const rt::Ref<item::BaseInventory>& inventory = nullptr);

  // The caller's function of one row; cleared before it runs, so it runs once.
  rt::Ref<rt::Function> _onSelect;

  void onSelect(const rt::Dynamic& row) override;
};

}  // namespace mining::ui
