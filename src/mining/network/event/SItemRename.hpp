#pragma once
// One item of a structure's inventory took another custom name (code 44):
// the receiving game moves one item of that definition and value from the
// old name to the new one in its copy of the structure (`Inventory.
// changeName`), which announces the rename whether or not an item moved.
//
// Body (little-endian): u24 structure id (the structure event header), the
// item definition's id as a string record, u16 value (clamped to 0..65535
// with a warning), the old and the new custom name as string records (0xFFFF
// for none).
//
// Valid when the structure and the definition resolve (an unknown id gives
// no definition, without a report) and the structure keeps an inventory.

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/StructureNetworkEvent.hpp"

namespace mining::network::event {

class SItemRename : public StructureNetworkEvent {
 public:
  RT_CLASS(SItemRename)
  static constexpr int32_t CODE = 44;

  SItemRename() = default;
  SItemRename(rt::Ref<structure::Structure> structure, rt::Ref<item::ItemInfo> item, int32_t value, rt::String from,
              rt::String to)
      : StructureNetworkEvent(std::move(structure)),
        item(std::move(item)),
        value(value),
        from(std::move(from)),
        to(std::move(to)) {}

  rt::Ref<item::ItemInfo> item;
  int32_t value = 0;
  // The custom name the item had and the one it has now (null: none).
  rt::String from;
  rt::String to;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
