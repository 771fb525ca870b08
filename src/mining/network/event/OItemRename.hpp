#pragma once
// One item of a world object's watched inventory took another custom name
// (code 68): the receiving game moves one item of that definition and value
// from the old name to the new one in its copy of the object
// (`Inventory.changeName`), which announces the rename whether or not an
// item moved.
//
// Body (little-endian): u24 object id (the object event header), the item
// definition's id as a string record, u16 value (clamped to 0..65535 with a
// warning), the old and the new custom name as string records (0xFFFF for
// none).
//
// Valid when the object and the definition resolve (an unknown id gives no
// definition, without a report) and the object has a watched inventory.
//
// Its replay blocks this game's sends. A rename is a change, not a state:
// the host passes it to every other game, the renamed player's own game
// included, and that game's player watcher would otherwise send the rename
// it replays on to everyone again, so every copy but one would move a second
// item.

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
  // The custom name the item had and the one it has now (null: none).
  rt::String from;
  rt::String to;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
