#pragma once
// One item of an object's watched inventory changed its custom name (code
// 68): one unit of (definition, value) moves from the name `from` to `to`
// when the inventory holds one under `from`; otherwise nothing changes.
//
// Body (little-endian): u24 object id (the object header), the item
// definition's id as a string record, u16 value, the old and the new custom
// name as string records (0xFFFF for none).
//
// Valid when the object and the definition resolve and the object exposes a
// watched inventory.

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class OItemRename : public ObjectNetworkEvent {
 public:
  RT_CLASS(OItemRename)
  static constexpr int32_t CODE = 68;

  OItemRename() = default;
  OItemRename(rt::Ref<world::Object> object, rt::Ref<item::ItemInfo> item, int32_t value, rt::String from,
              rt::String to)
      : ObjectNetworkEvent(std::move(object)),
        item(std::move(item)),
        value(value),
        from(std::move(from)),
        to(std::move(to)) {}

  rt::Ref<item::ItemInfo> item;
  int32_t value = 0;
  rt::String from;
  rt::String to;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
