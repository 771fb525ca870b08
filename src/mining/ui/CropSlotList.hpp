#pragma once
// The slot list of the farm and pen window: planting a seed into a slot
// (the crop its "plant" action names; the replaced crop's seed goes back to
// the player), fertilizing a slot and choosing an animal for one.
//
// Interim: a recording stand-in. Nothing is drawn and no item lists open:
// the list keeps its player and farm, plants (`plant`) and fertilizes
// (`fertilize`) a slot by index with the item given, and records each list
// made in `opened` while a test has set it. Animals go in through their
// slot's `setItem` directly.

#include "mining/item/ItemInfo.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class CropSlotList : public platform::display::Sprite {
 public:
  RT_CLASS(CropSlotList)

  CropSlotList(const rt::Dynamic& player, const rt::Dynamic& farm);
  explicit CropSlotList(rt::EmptyTag) {}

  rt::Dynamic player;
  // The farm, pen or crop (a FarmBaseInterface).
  rt::Dynamic farm;

  // Plants the crop of the seed's "plant" action (with the seed's parameter
  // text) into the slot at index: "prepare_change_crop", the crop set, its
  // products rebuilt, "update_crop". The replaced crop's seed goes to the
  // player. False, with nothing changed, for a slot or crop that is not
  // there.
  bool plant(int32_t index, const rt::Ref<item::ItemInfo>& seed, const rt::String& params = rt::String());
  // Raises the slot's stock by count x the item's "fertilizer" (at most
  // what fills it); answers the count used.
  int32_t fertilize(int32_t index, const rt::Ref<item::ItemInfo>& fertilizer, int32_t count);

  static rt::Ref<rt::Array<rt::Ref<CropSlotList>>> opened;
};

}  // namespace mining::ui
