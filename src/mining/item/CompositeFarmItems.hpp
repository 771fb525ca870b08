#pragma once
// The rows of a farm window: one `CompositeFarmItem` per item that the
// farm's slots grow, kept in step with the farm (slots added and removed)
// and its slots (crop changes arrive as "prepare_change_crop", when the old
// products leave their rows, then "update_crop", when the new ones join).
// Rows are made on the first product of an item and kept while the set
// lives, also when they become empty; `order` lists them in order of first
// appearance. The window makes the set for any farm, pen or crop, runs
// `init` when it opens and `destroy` when it closes; after `destroy` no
// listener of the set or its rows is left anywhere.
//
// Events: "crop_added" (an object event with the new row).

#include "mining/item/CompositeFarmItem.hpp"
#include "runtime/StringMap.hpp"

namespace mining::item {

class CompositeFarmItems : public rt::EventDispatcher {
 public:
  RT_CLASS(CompositeFarmItems)
  explicit CompositeFarmItems(const rt::Ref<rt::Object>& farm);
  explicit CompositeFarmItems(rt::EmptyTag) {}

  static const rt::Atom CROP_ADDED;

  // The farm (a FarmBaseInterface).
  rt::Ref<rt::Object> farm;
  // Item id -> row; and every row in order of first appearance.
  rt::Ref<rt::StringMap<rt::Ref<CompositeFarmItem>>> items;
  rt::Ref<rt::Array<rt::Ref<CompositeFarmItem>>> order;

  void init();
  void destroy();
  void addCrop(const rt::Ref<CropSlot>& slot);
  void removeCrop(const rt::Ref<CropSlot>& slot);
  void cropAdded(const rt::Ref<rt::Event>& event);
  void cropRemoved(const rt::Ref<rt::Event>& event);
  void addFarmItems(const rt::Ref<rt::Event>& event);
  void removeFarmItems(const rt::Ref<rt::Event>& event);
  void _addFarmItems(const rt::Ref<CropSlot>& slot);
  void _removeFarmItems(const rt::Ref<CropSlot>& slot);
  void addFarmItem(const rt::Ref<FarmItem>& farmItem, const rt::Ref<CropSlot>& slot);
  void removeFarmItem(const rt::Ref<FarmItem>& farmItem);

 private:
  rt::Ref<rt::Function> cropAdded_, cropRemoved_, addItems_, removeItems_;
  // The slots listened to (so that `destroy` leaves none behind, also
  // after the farm's list changed without telling).
  rt::Ref<rt::Array<rt::Ref<CropSlot>>> heard_;
  void stopSlot(const rt::Ref<CropSlot>& slot);
};

}  // namespace mining::item
