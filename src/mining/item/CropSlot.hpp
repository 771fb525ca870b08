#pragma once
// A growth slot: one place where a crop (or, as `Animal`, an animal) grows.
// It points to a definition (`info`, null when empty) and holds one
// `FarmItem` per product of it, in the definition's order. The owner feeds
// it whole tick units (`tick`); products grow by day (game hours 5 to 20),
// night products at any hour, four times as fast while the fertilizer stock
// (`percent`, 0..10,000) lasts: one unit of it per tick of the owner.
//
// Changing what grows always goes: "prepare_change_crop", set `info`,
// `onCropChanged` (products rebuilt at full growth), "update_crop"
// (`changeCrop` does all four).
//
// Events (on the slot): "prepare_change_crop" and "update_crop" (object
// events carrying the slot), "update_percent" (integer event: new percent
// minus old), "harvest" (object event carrying the harvested product).
//
// Record (inside the owner's structure record, little-endian): crop id
// string (0xFFFF empty), u16 percent, then per product its item id string
// and u16 growth, then 0xFFFF. Versions 18 and 19 stored bare growth values
// in a fixed per-crop order and no percent; before 18 the slot wrote nothing.

#include <cstdint>

#include "mining/item/CropInfo.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/item/Iconable.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/structure/Structure.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::item {

class CropSlot : public rt::EventDispatcher, public Iconable {
 public:
  RT_CLASS(CropSlot)

  static const rt::Atom PREPARE_CHANGE_CROP;  // "prepare_change_crop"
  static const rt::Atom UPDATE_CROP;          // "update_crop"
  static const rt::Atom UPDATE_PERCENT;       // "update_percent"
  static const rt::Atom HARVEST;              // "harvest"
  // The fertilizer a crop slot holds at most.
  static constexpr int32_t MAX_FERTILIZER = 10000;
  // The first save version with the current record (percent and named
  // products); 18 and 19 have the old fixed orders.
  static constexpr int32_t RECORD_VERSION = 20;
  static constexpr int32_t OLD_RECORD_VERSION = 18;

  // An empty slot of the owner structure (may be null).
  explicit CropSlot(const rt::Ref<structure::Structure>& structure);
  explicit CropSlot(rt::EmptyTag) {}

  // Fields, in declaration order.
  rt::Ref<CropInfo> info;
  rt::Ref<rt::Array<rt::Ref<FarmItem>>> items;
  int32_t percent = 0;

  // The owner (held weakly: the owner holds its slots), or null.
  rt::Ref<structure::Structure> getStructure() const;

  // ---- overridable (an `Animal` changes these)
  // Rebuilds the products for `info` at full growth, with the production
  // time modifier of params (the planted item's parameter text, or null),
  // and gains the definition's "achievement".
  virtual void onCropChanged(const rt::String& params);
  // Run when percent reaches getMaxPercent(); nothing for a crop slot.
  virtual void complete();
  virtual int32_t getMaxPercent();
  // Clamps to 0..getMaxPercent(); a change runs `complete` at the maximum,
  // then dispatches "update_percent" with the change.
  virtual void setPercent(int32_t value);
  // 4 while fertilizer lasts and something can grow (spending one unit),
  // else 1.
  virtual int32_t getTickSpeed();
  // Advances every growing product by units x getTickSpeed().
  virtual void tick(int32_t units);
  virtual void write(const rt::Ref<rt::io::Output>& out);
  virtual void read(const rt::Ref<rt::io::Input>& in, int32_t version);
  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
  // The "produces" list of the products, each with its progress bar.
  virtual int32_t addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                          double y);

  // ---- growth
  // The four steps of a change of crop (also when `crop` is the current one).
  void changeCrop(const rt::Ref<CropInfo>& crop, const rt::String& params = rt::String());
  // Some product is growing and may grow at the current hour.
  bool canProgress();
  // Some product is ready.
  bool canHarvest();
  // Harvests every ready product; receive(item definition, count) for each
  // that yields at least one item of a registered definition.
  void harvest(const rt::Dynamic& receive);
  // How many of a fertilizer stack fill the stock (rounded up, or down with
  // roundDown), at most the stack's count; 0 for a "fertilizer" value that
  // is not above 0.
  int32_t getMaxFertilizer(const rt::Ref<ItemCt>& stack, bool roundDown = false);
  // Gives `growth` to the first product of that item id; no event.
  void loadItem(const rt::String& id, int32_t growth);

  // ---- clock
  // The game hour products grow by: the `clock` hook when set, else the
  // running game's clock (noon while no game runs).
  static rt::Ref<rt::Function> clock;
  static double gameTime();
  // 5 <= hour <= 20.
  static bool isDay(double hour);

  // ---- old records
  // Crop id -> product item ids in the order versions 18 and 19 stored
  // them; built by makeOldMap on first use.
  static rt::Ref<rt::StringMap<rt::Ref<rt::Array<rt::String>>>> oldMap;
  static void makeOldMap();

 protected:
  // The record as stored, its percent and growth values unchecked (an
  // animal converts old scales and applies its name's modifier first).
  void readRecord(const rt::Ref<rt::io::Input>& in, int32_t version);
  // Keeps percent within 0..getMaxPercent() and every growth within
  // 0..its product's full growth, as a read record must leave them.
  void keepInRange();

 private:
  rt::WeakRef<structure::Structure> structure_;
};

}  // namespace mining::item
