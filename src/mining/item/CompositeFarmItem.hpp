#pragma once
// One row of the farm window: every growing product (`FarmItem`) of a
// farm's slots that yields the same item, with the summed yield range, a
// growth bar weighted by each product's mean yield, a ripeness test and the
// collect action that puts the harvest into the player's storehouse and
// gives as many experience points as items gained. It shows like an item in
// lists and detail panes (name, icon, element, info lines).
//
// Events: "update_crop" (its products changed, or it was cleared), then
// "update_percent"; "update_percent" also whenever one of its products
// grows.

#include <cstdint>

#include "mining/item/Iconable.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"

namespace mining::item {

class CropSlot;
class FarmItem;

class CompositeFarmItem : public rt::EventDispatcher, public Iconable {
 public:
  RT_CLASS(CompositeFarmItem)
  explicit CompositeFarmItem(const rt::Ref<ItemInfo>& item);
  explicit CompositeFarmItem(rt::EmptyTag) {}

  static const rt::Atom UPDATE_CROP;
  static const rt::Atom UPDATE_PERCENT;

  // The product.
  rt::Ref<ItemInfo> item;
  // Its growing products, in the order added, and (parallel) their slots.
  rt::Ref<rt::Array<rt::Ref<FarmItem>>> items;
  rt::Ref<rt::Array<rt::Ref<CropSlot>>> crops;

  // ---- shown like an item ----
  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
  // The product's info lines, then the slots that grow it; the y below.
  double addInfo(const rt::Ref<ItemInfo::Container>& target, double width, double x, double y);
  rt::Dynamic renderItem(int32_t index, const rt::Dynamic& pane, const rt::Dynamic& width = rt::Dynamic(),
                         const rt::Dynamic& x = rt::Dynamic(), const rt::Dynamic& y = rt::Dynamic());

  // ---- the row ----
  bool canHarvest() const;
  int32_t getMin() const;
  int32_t getMax() const;
  // sum(progress x weight) / sum(weight), weight the mean yield; 0 with no
  // weight. A product whose time is 0 or less counts as ripe.
  double getPercent() const;
  // Harvests every ripe product; the items go to the player's storehouse
  // with experience. Answers the number of items gained.
  int32_t collect(const rt::Ref<rt::Object>& player, bool singleProduct = true);
  void clear();
  void updatePercent(const rt::Ref<rt::Event>& event = nullptr);

  // Adds / removes one product (the set does this), with the events.
  void addEntry(const rt::Ref<FarmItem>& farmItem, const rt::Ref<CropSlot>& slot);
  bool removeEntry(const rt::Ref<FarmItem>& farmItem);

 private:
  rt::Ref<rt::Function> percentListener_;
  const rt::Ref<rt::Function>& percentListener();
};

}  // namespace mining::item
