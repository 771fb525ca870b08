#pragma once
// The items a player or a vehicle wears: one observable cell per named slot,
// in slot order, with the element that defined each slot.
//
// Per slot there are three observable cells (`slots`: the equipped `Item` or
// null; `used`: null or the id of the slot whose item also occupies this one;
// `state`: a small integer kept to one byte in the record). The lists are
// built once by the constructor and never resized. Equipping moves an item
// from the owner's inventory into a cell (and back on unequip), runs the
// item's equip scripts and abilities, and tracks items that occupy extra
// slots (the "slot" attribute of each "use" child of the item's element).
// Wear adds to an equipped item's value up to its durability, where a
// breakable item is replaced by its broken form (or, when the player holds
// the item's "retransform" item, offered for repair by feeding).
//
// The owner is an equipment owner (player or vehicle: `getInventory`,
// `getOwner`, `setAbility`, `removeAbility`), reached through the
// `IEquippable` interface when the object implements it, else by name.

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::item {

class EquipmentSlots : public rt::Object {
 public:
  RT_CLASS(EquipmentSlots)

  using Cell = orvex::common::mutables::Mutable;
  using Cells = rt::Array<rt::Ref<Cell>>;
  using XmlMap = rt::StringMap<rt::Ref<rt::Xml>>;

  // Null ids make an instance without slots.
  explicit EquipmentSlots(rt::Ref<rt::Array<rt::String>> ids = nullptr, rt::Ref<XmlMap> xml = nullptr);
  explicit EquipmentSlots(rt::EmptyTag) {}

  rt::Ref<rt::Array<rt::String>> slot_ids;
  rt::Ref<rt::StringMap<int32_t>> slot_map;
  rt::Ref<Cells> slots;
  rt::Ref<Cells> used;
  rt::Ref<Cells> state;
  rt::Ref<XmlMap> slot_xml;
  bool fireEquipHandlers = true;
  bool isInit = false;
  bool checkUnequip = true;

  // ---- layout ----
  // Builds slots from the "slot" children of xml (an rt::Xml or an IXml
  // view): priority high to low, document order within a priority; a
  // repeated id is skipped. Ids with vanity="true" are appended to vanity.
  static rt::Ref<EquipmentSlots> fromXML(const rt::Dynamic& xml, const rt::Ref<rt::Array<rt::String>>& vanity);
  // The slot-order comparator on (priority, ids) pairs.
  static bool sortFirst(const rt::Dynamic& a, const rt::Dynamic& b);

  // ---- queries (null or unknown ids are never errors) ----
  rt::Ref<Cell> get(const rt::String& slot);
  rt::Ref<Item> getItem(const rt::String& slot);
  rt::String getItemId(const rt::String& slot);
  rt::Ref<Item> getItemUsed(const rt::String& slot);
  rt::Ref<Cell> getUsed(const rt::String& slot);
  rt::Ref<Cell> getState(const rt::String& slot);
  int32_t getStateI(const rt::String& slot);
  rt::Ref<rt::Xml> getSlotXml(const rt::String& slot);
  rt::String getSlotFlag(const rt::String& slot);
  rt::Dynamic getSlots();
  rt::Dynamic iterator();
  rt::Dynamic getEquipment(const rt::Ref<rt::Function>& filter = nullptr);
  bool isEmpty(const rt::String& slot);
  bool isEquipped(const rt::Ref<ItemInfo>& info, int32_t value = -1, const rt::String& name = rt::String(),
                  bool prefix = false);
  bool isSlotVisible(const rt::Dynamic& owner, const rt::String& slot);
  bool canChangeSlot(const rt::String& slot);
  bool canEquip(const rt::Dynamic& owner, const rt::String& slot, const rt::Ref<ItemInfo>& info);

  // ---- equip and unequip ----
  void equip(const rt::Ref<Item>& item, const rt::Dynamic& owner, bool keepInventory = false,
             const rt::String& slot = rt::String());
  void unequip(const rt::String& slot, const rt::Dynamic& owner, bool toInventory = true);
  rt::Ref<Item> forceEquip(const rt::String& slot, const rt::Dynamic& owner, const rt::Ref<Item>& item);
  void _equip(const rt::Dynamic& owner, const rt::String& slot, const rt::Ref<Item>& item);
  void _unequip(const rt::Dynamic& owner, const rt::String& slot);
  void runEquip(const rt::Ref<Item>& item, const rt::Dynamic& owner, const rt::String& slot);
  void runUnequip(const rt::Ref<Item>& item, const rt::Dynamic& owner, const rt::String& slot,
                  bool clearUsed = true);
  void updateSlots(const rt::Ref<Item>& item, const rt::String& slot);
  void init(const rt::Dynamic& owner);
  void destroy(const rt::Dynamic& owner, bool clearUsed = true);
  void addEventListener(const rt::Ref<rt::Function>& fn);
  void addStateEventListener(const rt::Ref<rt::Function>& fn);

  // ---- wear, breakage and record ----
  bool increaseValue(const rt::Dynamic& owner, const rt::String& slot, int32_t amount);
  static bool isBreakable(const rt::Ref<Item>& item, const rt::String& slot);
  void onBreak(const rt::Dynamic& owner, const rt::String& slot);
  void completeBreak(const rt::Dynamic& owner, const rt::String& slot, const rt::Ref<Item>& replacement);
  void killItem(const rt::Dynamic& player, const rt::String& slot);
  void fixItem(const rt::Ref<ItemInfo>& broken, const rt::String& slot, int32_t amount);
  rt::Ref<Cell> retransform(const rt::Ref<ItemInfo>& info, const rt::String& name, const rt::Dynamic& parameters,
                            const rt::Dynamic& list);
  void write(const rt::Ref<rt::io::Output>& output, bool withState = true);
  void read(const rt::Ref<rt::io::Input>& input, int32_t version, bool withState = true);

  // The extra slots an item definition occupies ("use" children's "slot").
  static std::vector<rt::String> extraSlots(const rt::Ref<ItemInfo>& info);
  // The rich-text label naming an item in warnings and notices.
  static rt::String itemLabel(const rt::Ref<ItemInfo>& info, const rt::String& name, const rt::String& colour);

 private:
  int32_t indexOf(const rt::String& slot) const;
  bool removable(const rt::Ref<Item>& item) const;
  void notify(const char* key, const rt::Ref<Item>& item);
  rt::Ref<Item> brokenReplacement(const rt::Ref<Item>& item);
};

}  // namespace mining::item
