#pragma once
// One item of a structure's inventory took another custom name (code 44):
// the receiving game moves one item of that definition and value from the
// old name to the new one in its copy of the structure (`Inventory.
// changeName`), which announces the rename whether or not an item moved.
//
// Body (little-endian): u24 structure id (the structure event header), then
// the rename's body (`ItemRename`): item id, u16 value, old and new custom
// name.
//
// Valid when the structure and the definition resolve (an unknown id gives
// no definition, without a report) and the structure keeps an inventory.

#include "mining/item/Inventory.hpp"
#include "mining/network/event/ItemRename.hpp"
#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

class SItemRename : public ItemRename<StructureNetworkEvent> {
 public:
  RT_CLASS(SItemRename)
  static constexpr int32_t CODE = 44;

  SItemRename() = default;
  SItemRename(rt::Ref<structure::Structure> structure, rt::Ref<item::ItemInfo> item, int32_t value, rt::String from,
              rt::String to)
      : ItemRename(std::move(structure), std::move(item), value, std::move(from), std::move(to)) {}

  int32_t getCode() const override { return CODE; }

 protected:
  // The structure's inventory.
  rt::Ref<item::Inventory> renamed() override;
  const char* eventName() const override { return "SItemRename"; }
};

}  // namespace mining::network::event
