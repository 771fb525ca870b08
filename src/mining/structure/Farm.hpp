#pragma once
// A farm building: it gathers the growth slots of the structures around it
// that attach to it (planted crops and animal pens, its upgrades) into one
// list, so that one window and one item bubble serve them all. It has no
// slots of its own and saves none: whenever it or an upgrade enters or
// leaves its area it is flagged dirty, and its next tick or harvest query
// rebuilds the list by asking every structure of its area (in the area's
// structure order) to attach.
//
// The area's "tick" does not reach a farm; its upgrades tick themselves.
// `handleTick` (the farm window's, while the world is paused) passes its
// count on to each upgrade once.
//
// Record: the structure payload; older saves carry legacy crop entries
// after it, which are read and dropped (up to 17: u8 n, then n of {string,
// u16}; 18 to 51: strings up to a null one).

#include "mining/item/CropSlot.hpp"
#include "mining/structure/FarmBase.hpp"

namespace mining::structure {

class Farm : public FarmBase {
 public:
  RT_CLASS(Farm)
  Farm() = default;
  Farm(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Farm(rt::EmptyTag) : FarmBase(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // ---- fields ----
  // The list must be rebuilt before it is used.
  bool __dirty = false;
  // The attached structures (each a FarmBaseInterface), in attach order.
  rt::Ref<rt::Array<rt::Ref<Structure>>> upgrades;

  // ---- the upgrade list ----
  // Removes every slot (with events), forgets the upgrades, flags dirty.
  void clearSlots();
  // Rebuilds from the area's structures, then clears the flag.
  void updateCrops();
  // Lists the upgrade once and adds its slots (listed ones are skipped).
  void addUpgrade(const rt::Ref<Structure>& upgrade);
  // An upgrade sent to the back of the area: last among the upgrades, its
  // slots first in the list; one "crop_removed" with null data follows.
  void shiftUpgrade(const rt::Ref<Structure>& upgrade);
  // The slots that are not animals.
  int32_t getCropCount() const;
  // The item bubble of the farm, added to the container; answers it.
  rt::Ref<platform::display::DisplayObject> addItemBubbles(const rt::Ref<platform::display::DisplayObject>& container);

  // ---- overrides ----
  void handleTick(int32_t n) override;
  bool canHarvest() override;
  void addedToArea(const rt::Ref<rt::Object>& area, bool built) override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  rt::Ref<platform::display::DisplayObject> createRenderer() override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;

  // Marks every farm of the area with one of the definition ids as dirty
  // (an upgrade entered or left it).
  static void flagFarms(const rt::Ref<rt::Object>& area, const rt::Ref<rt::StringMap<bool>>& ids);
  // Tells every farm of the area with one of the ids that the upgrade went
  // to the back.
  static void shiftFarms(const rt::Ref<rt::Object>& area, const rt::Ref<rt::StringMap<bool>>& ids,
                         const rt::Ref<Structure>& upgrade);
};

}  // namespace mining::structure
