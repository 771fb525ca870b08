#pragma once
// The structure base of the slot-holding buildings, farms and animal pens.
// It keeps an ordered list of growth slots (references only: a pen owns its
// animals, a farm lists the slots of its upgrades), advances them by whole
// time units, announces every change of the list ("item_change",
// "crop_added", "crop_removed"), answers whether anything is ripe and picks
// a random ripe product for the item bubble over the building.
//
// The list is never saved here: a pen writes its animals itself and a farm
// rebuilds its list from its upgrades.

#include <cstdint>

#include "mining/item/CropSlot.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "mining/structure/Structure.hpp"
#include "runtime/Array.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

namespace mining::item {
class CropSlot;
class FarmItemIterator;
}  // namespace mining::item

namespace mining::structure {

class FarmBase : public Structure, public FarmBaseInterface {
 public:
  RT_CLASS(FarmBase)
  FarmBase() = default;
  FarmBase(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit FarmBase(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // ---- fields ----
  // The listed slots, in order; each at most once.
  rt::Ref<rt::Array<rt::Ref<item::CropSlot>>> crops;

  static const rt::Atom ITEM_CHANGE;
  static const rt::Atom CROP_ADDED;
  static const rt::Atom CROP_REMOVED;

  // The uniform source in [0, 1) of the ripe product picks of farms, pens
  // and crops; null: the program's generator (tests script it).
  static rt::Ref<rt::Function> random;
  static double draw();

  // ---- virtual operations, after those of Structure ----
  // n whole time units to every slot, in order, while it can function and
  // n > 0.
  void handleTick(int32_t n) override;
  // Some slot has a ripe product.
  virtual bool canHarvest();

  // ---- the list ----
  // Appends a slot not listed yet (listening to its "update_crop"), then
  // "item_change" and "crop_added"; a listed slot changes nothing. Answers
  // the slot.
  rt::Ref<item::CropSlot> addSlot(const rt::Ref<item::CropSlot>& slot);
  // Removes a listed slot (and its listener), then "item_change" and
  // "crop_removed"; an unlisted one changes nothing.
  void removeSlot(const rt::Ref<item::CropSlot>& slot);
  // "item_change" (the event argument is ignored and may be null).
  void changeFarmItems(const rt::Ref<rt::Event>& event = nullptr);

  // ---- queries ----
  rt::Ref<item::CropSlot> getSlot(int32_t index) override;
  rt::Ref<item::CropSlot> getCrop(int32_t index) { return getSlot(index); }
  rt::Ref<rt::Object> getSlots() override;
  rt::Ref<rt::Object> iterator() { return getSlots(); }
  // The number of slots (not of products).
  int32_t getFarmItemCount() const;
  rt::Ref<item::FarmItemIterator> getFarmItems();
  // Whether some slot grows the crop (or holds the animal) of that id.
  bool hasCrop(const rt::String& id) const;
  bool hasAnimal(const rt::String& id) const { return hasCrop(id); }
  // A random ripe product's item definition (one entry per ripe product),
  // or null when nothing is ripe; products without a registered item are
  // left out.
  rt::Ref<item::ItemInfo> getNextItem();
  // "selectAnimal" as a text reference, else common/add_animal.
  rt::Ref<orvex::common::mutables::Mutable> getSelectAnimalTitle() override;
  rt::EventDispatcher* farmEvents() override { return this; }

  // The ripe-product pick shared by farms, pens and crops: over the slots
  // an iterator walks (hasNext/next).
  static rt::Ref<item::ItemInfo> pickRipe(const rt::Dynamic& slots);

 private:
  rt::Ref<rt::Function> changeListener_;
  const rt::Ref<rt::Function>& changeListener();
};

}  // namespace mining::structure
