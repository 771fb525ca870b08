#pragma once
// A planted crop: a structure with exactly one growth slot, built (planted)
// or loaded by its crop definition (`CropInfo`, the builder of the structure
// definition the crop generates). It grows while its area ticks (whole time
// units, the fraction carried), opens the farm window on its slot when
// operated, gives its seed back when a player removes it and joins the
// farms its definition names ("attachFarm" attribute and children) as an
// upgrade. Its sprite is `FarmUpgradeRenderer`.
//
// Its structure definition is always that of the crop its slot holds (the
// last one while the slot is empty).
//
// Record: the structure payload, then the slot record (from version 18;
// older saves carry one byte, read and dropped). Neither the carried
// fraction nor the farm ids are saved. A record that ends early keeps the
// crop (with a warning), its slot as far as the record went.

#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "mining/structure/IFarmUpgrade.hpp"
#include "mining/structure/Structure.hpp"
#include "runtime/Event.hpp"
#include "runtime/StringMap.hpp"

namespace mining::item {
class CropSlot;
class FarmItemIterator;
}  // namespace mining::item

namespace mining::structure {

class Crop : public Structure, public FarmBaseInterface, public IFarmUpgrade {
 public:
  RT_CLASS(Crop)
  Crop() = default;
  Crop(rt::Ref<item::CropInfo> crop, int32_t xPos, int32_t yPos);
  explicit Crop(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  void construct(rt::Ref<item::CropInfo> crop, int32_t xPos, int32_t yPos);

  // ---- fields ----
  // Its one slot, owned for its whole life.
  rt::Ref<item::CropSlot> slot;
  // The structure ids of the farms it attaches to (every value true).
  rt::Ref<rt::StringMap<bool>> attachFarm;
  // Tick time below one whole unit, carried to the next tick.
  double partial = 0;

  // ---- ticking ----
  // The area's "tick": whole units with the fraction carried.
  void _handleTick(const rt::Ref<rt::Event>& event);
  void handleTick(int32_t n) override;

  // ---- FarmBaseInterface ----
  rt::Ref<rt::Object> getSlots() override;
  rt::Ref<item::CropSlot> getSlot(int32_t index) override;
  rt::Ref<orvex::common::mutables::Mutable> getSelectAnimalTitle() override;
  rt::EventDispatcher* farmEvents() override { return this; }
  rt::Ref<item::FarmItemIterator> getFarmItems();
  // A random ripe product's item definition, or null.
  rt::Ref<item::ItemInfo> getNextItem();

  // ---- farms ----
  void addFarm(const rt::Ref<Farm>& farm) override;
  bool sendToBack() override;

  // The slot's crop changed: its structure definition becomes the crop's
  // and the sprite is placed again.
  void update_crop(const rt::Ref<rt::Event>& event = nullptr);

  // ---- overrides ----
  void addedToArea(const rt::Ref<rt::Object>& area, bool built) override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  rt::Ref<platform::display::DisplayObject> createRenderer() override;
  rt::Dynamic getTooltip(const rt::Ref<rt::Object>& player) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  void _removeBy(const rt::Ref<rt::Object>& player) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;

 private:
  rt::Ref<rt::Function> tickListener_;
  rt::Ref<rt::Function> cropListener_;
};

}  // namespace mining::structure
