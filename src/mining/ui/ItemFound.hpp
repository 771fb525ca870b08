#pragma once
// The banner of an item definition the player has just found. It takes its
// turn in the one banner queue with the achievement banners (NextSprite):
// made while another banner shows, it waits behind it.
//
// Interim: the banner is empty (the found item's art comes with the HUD's
// item art); while a test asks for it (sets `shown` to an empty array), every
// banner made appends its definition to `shown`, oldest first, and every
// banner that comes on screen appends its definition to `onScreen`.

#include "mining/item/ItemInfo.hpp"
#include "mining/ui/NextSprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class ItemFound : public NextSprite {
 public:
  RT_CLASS(ItemFound)

  explicit ItemFound(rt::Ref<item::ItemInfo> item);
  explicit ItemFound(rt::EmptyTag) : NextSprite(rt::EmptyTag{}) {}

  // The definition announced.
  rt::Ref<item::ItemInfo> item;

  void show() override;

  // Null at start, so a running game keeps nothing.
  static rt::Ref<rt::Array<rt::Ref<item::ItemInfo>>> shown;
  static rt::Ref<rt::Array<rt::Ref<item::ItemInfo>>> onScreen;
};

}  // namespace mining::ui
