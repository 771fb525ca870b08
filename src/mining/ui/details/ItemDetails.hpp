#pragma once
// The detail pane of the item windows: a Details pane WIDTH (90) pixels wide
// describing the hovered entry (title, description lines, the owner's
// additional lines), ending with the sell-price line when `includeCost` is
// set and the definition has a cost of at least 1.
//
// setItemParent shows a stack entry as one item of its value and custom name
// (never its count); null hides the pane without calling the callback.
// getItemInfo / asItem reach the definition of the shown entry (null while
// hidden); asItem gives a shown Item itself, else a new item of value 0.

#include <cstdint>

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/ui/Details.hpp"

namespace mining::ui::details {

class ItemDetails : public Details {
 public:
  RT_CLASS(ItemDetails)

  static int32_t WIDTH;

  explicit ItemDetails(bool includeCost);
  explicit ItemDetails(rt::EmptyTag) : Details(rt::EmptyTag{}) {}

  bool includeCost = false;

  void setItem(const rt::Dynamic& item, const rt::Ref<rt::Function>& additional = nullptr);
  void setItemParent(const rt::Ref<item::ItemParent>& parent, const rt::Ref<rt::Function>& additional = nullptr);
  rt::Dynamic getItem() const;
  rt::Ref<item::ItemInfo> getItemInfo();
  rt::Ref<item::Item> asItem();
  double addAdditional(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double x,
                       double y) override;
};

}  // namespace mining::ui::details
