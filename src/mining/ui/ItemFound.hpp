#pragma once
// The banner of an item type worth announcing: the item's icon at double
// size, the heading "item_found" (section "common") and the item's name in
// red (text scale 2 for names of at most 12 characters, else 1), over the
// banner background. It takes its turn in the one banner queue with the
// achievement banners (NextSprite): made while another banner shows, it goes
// right behind that one, ahead of banners already waiting. Coming into view
// (after any open window has closed) it plays the "item_found" sound
// (nothing when none is registered).
//
// While a test asks for it (sets `shown` or `onScreen` to an empty array),
// every banner made appends its item to `shown`, oldest first, and every
// banner that comes into view to `onScreen`; both are null in a running game.

#include "mining/item/ItemInfo.hpp"
#include "mining/ui/NextSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class ItemFound : public NextSprite {
 public:
  RT_CLASS(ItemFound)

  static constexpr const char* SOUND = "item_found";
  // Names longer than this are written at text scale 1.
  static constexpr int32_t LONG_NAME = 12;

  explicit ItemFound(rt::Ref<item::ItemInfo> item);
  explicit ItemFound(rt::EmptyTag) : NextSprite(rt::EmptyTag{}) {}

  // The item type announced.
  rt::Ref<item::ItemInfo> item;

  // Plays the sound as the banner comes into view.
  void appear() override;

  // Icon at (x, y + 6), heading at (x + 38, y), name at (x + 38, y + 10).
  static void addDetails(const rt::Ref<item::ItemInfo>& item, const rt::Ref<platform::display::Sprite>& target,
                         double x, double y);

  static rt::Ref<rt::Array<rt::Ref<item::ItemInfo>>> shown;
  static rt::Ref<rt::Array<rt::Ref<item::ItemInfo>>> onScreen;
};

}  // namespace mining::ui
