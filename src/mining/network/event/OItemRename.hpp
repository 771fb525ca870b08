#pragma once
// One item of a world object's watched inventory took another custom name
// (code 68): the receiving game moves one item of that definition and value
// from the old name to the new one in its copy of the object
// (`Inventory.changeName`), which announces the rename whether or not an
// item moved.
//
// Body (little-endian): u24 object id (the object event header), then the
// rename's body (`ItemRename`): item id, u16 value, old and new custom name.
//
// Valid when the object and the definition resolve (an unknown id gives no
// definition, without a report) and the object has a watched inventory.
//
// Its replay blocks this game's sends. A rename is a change, not a state:
// the host passes it to every other game, the renamed player's own game
// included, and that game's player watcher would otherwise send the rename
// it replays on to everyone again, so every copy but one would move a second
// item.

#include "mining/item/Inventory.hpp"
#include "mining/network/event/ItemRename.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class OItemRename : public ItemRename<ObjectNetworkEvent> {
 public:
  RT_CLASS(OItemRename)
  static constexpr int32_t CODE = 68;

  OItemRename() = default;
  OItemRename(rt::Ref<world::Object> object, rt::Ref<item::ItemInfo> item, int32_t value, rt::String from,
              rt::String to)
      : ItemRename(std::move(object), std::move(item), value, std::move(from), std::move(to)) {}

  int32_t getCode() const override { return CODE; }
  bool blockSendEvents() const override { return true; }

 protected:
  // The object's watched inventory.
  rt::Ref<item::Inventory> renamed() override;
  const char* eventName() const override { return "OItemRename"; }
};

}  // namespace mining::network::event
