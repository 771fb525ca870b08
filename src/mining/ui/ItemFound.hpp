#pragma once
// The HUD popup that announces an item definition the player has just found.
//
// Interim: a recording stand-in. Making one shows nothing; while a test asks
// for it (sets `shown` to an empty array), every popup made appends its
// definition to `shown`, oldest first. The popup's art comes with the HUD.

#include "mining/item/ItemInfo.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class ItemFound : public rt::Object {
 public:
  RT_CLASS(ItemFound)

  explicit ItemFound(rt::Ref<item::ItemInfo> item);
  explicit ItemFound(rt::EmptyTag) {}

  // The definition announced.
  rt::Ref<item::ItemInfo> item;

  // Null at start, so a running game keeps nothing.
  static rt::Ref<rt::Array<rt::Ref<item::ItemInfo>>> shown;
};

}  // namespace mining::ui
