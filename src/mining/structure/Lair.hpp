#pragma once
// A placed home for one animal: a companion creature kept as an item. The
// definition lists the item ids it accepts ("animal" children with "id");
// the animal lies in one item slot (`__animal`), through which the
// structure watchers see it like any station slot (`getSlot(0)`). Item
// actions act on the animal where it lies (the lair is its `ItemValue`
// holder), the lair window feeds it, and the definition's "familiar"
// children offer scripted options for it. The animal goes back into the
// player's inventory when it is removed, switched, collected or when the
// lair is dismantled.
//
// Food: the animal item's definition gives its capacity ("durability"); the
// item's value counts the food missing, so the food left is durability -
// value. `increaseValue` keeps the value within 0..durability.
//
// Every change of the held item dispatches "updated" on the slot and again
// on the lair (renderer and window listen to the lair).
//
// Record: the structure payload, then (from save version 44) one item
// record: the held animal, or the no-item form for an empty lair.
//
// Windows and lists of later subsystems are reached by class name
// (`choiceClass`, the lair window's own names): while a class is not
// registered, the call is logged and nothing opens.

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/SlotList.hpp"
#include "mining/structure/Structure.hpp"
#include "runtime/StringMap.hpp"

namespace mining::structure {

class Lair : public Structure, public item::ItemValue, public SlotList {
 public:
  RT_CLASS(Lair)
  Lair() = default;
  Lair(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Lair(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // ---- fields, in declaration order ----
  // The slot holding the animal (null item when empty); never replaced.
  rt::Ref<Slot> __animal;
  // The accepted animal item ids (keys only).
  rt::Ref<rt::StringMap<bool>> house;

  // The first save version whose lair record carries the animal.
  static constexpr int32_t ANIMAL_VERSION = 44;
  // The class of the choice window of the animal's options.
  static rt::String choiceClass;

  // ---- the animal ----
  rt::Ref<item::Item> get_animal();
  // Replaces the slot's item (identity compared): the slot, and so the
  // lair, dispatches "updated". Gives item.
  rt::Ref<item::Item> set_animal(const rt::Ref<item::Item>& item);
  // The slot at index 0, null for any other index.
  rt::Ref<Slot> getSlot(int32_t index) override;
  bool acceptAnimal(const rt::Ref<item::ItemInfo>& info);
  // What choosing the animal row of the lair window does: the picker for an
  // empty lair; with shift held the animal straight back to the player;
  // else the animal's item actions, the offered "familiar" options and
  // "switch" (alone it runs at once), ended by "common.remove", in a
  // choice window.
  void selectAnimal(const rt::Dynamic& window, const rt::Ref<rt::Object>& player);
  // The animal picker: every accepted definition with what the player's
  // inventory holds of it (none held: disabled), and an empty entry.
  void _onSelect(const rt::Ref<rt::Object>& player);
  // Gives the animal back, then takes one unit out of the source (an
  // ItemParent) into the lair; a null source or one with no units leaves
  // it empty.
  void setItem(const rt::Ref<rt::Object>& player, const rt::Ref<item::ItemParent>& source);
  // The animal into the player's inventory, the lair emptied, and the
  // lair's own inventory (when it has one) handed over and cleared.
  void collectAnimal(const rt::Ref<rt::Object>& player);
  // A script's new animal (the one held before is dropped): food is the
  // food level it starts with; an id not registered empties the lair.
  void setAnimal(const rt::String& id, const rt::Dynamic& food = rt::Dynamic(), const rt::String& name = rt::String());
  // Runs the children of one "familiar" element as an event script with
  // the lair as "this".
  void run(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::Object>& player);
  // Shows or hides the animal on the sprite (nothing without a sprite).
  void animalVisible(bool visible);
  // Fades the animal's animation in over 10 frames.
  void fadeAnimalIn();

  // ---- ItemValue ----
  void setName(const rt::Dynamic& player, const rt::String& name) override;
  void increaseValue(const rt::Dynamic& player, int32_t amount) override;
  void remove(const rt::Dynamic& player) override;
  rt::Ref<item::Item> getItem(const rt::Dynamic& player) override;

  // ---- overrides ----
  void onOperate(const rt::Ref<rt::Object>& player) override;
  rt::Ref<platform::display::DisplayObject> createRenderer() override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;
  void onDismantle(const rt::Ref<rt::Object>& player) override;

  // The "durability" of an item's definition as an integer; 0 when absent
  // or not a number.
  static int32_t durabilityOf(const rt::Ref<item::Item>& item);

 private:
  void slotUpdated(const rt::Ref<rt::Event>& event);
  rt::Subscription slotListener_;
};

}  // namespace mining::structure
