#pragma once
// How many items of one kind (definition, value, custom name) an object's
// watched inventory now holds (code 67): a storehouse object's, an NPC's, a
// vehicle's or a player's as another game changed it. The receiving game
// brings its copy to the same count, so replaying the event twice leaves
// what replaying it once does. Nothing the replay causes is sent on
// (`blockSendEvents`).
//
// Body (little-endian): u24 object id (the object header), the item
// definition's id as a string record, u16 count (65533 for 65534 and more),
// u16 value, the custom name as a string record (0xFFFF for none), u8 the
// giving user's index in the user list + 1 (0: no giver, or one the list
// lacks).
//
// Valid when the object and the definition resolve and the object exposes a
// watched inventory; an id this game does not register leaves the
// definition empty (nothing is reported). When a giver is named and the
// object is this game's own player, items added show the gift notice
// ("give" of "multiplayer": "{user}", "{item}", "{count}").

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::item {
class Inventory;
}

namespace mining::network::event {

class OItemEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(OItemEvent)
  static constexpr int32_t CODE = 67;

  OItemEvent() = default;
  OItemEvent(rt::Ref<world::Object> object, rt::Ref<item::ItemInfo> item, int32_t count, int32_t value,
             rt::String name, rt::String from)
      : ObjectNetworkEvent(std::move(object)),
        item(std::move(item)),
        count(count),
        value(value),
        name(std::move(name)),
        from(std::move(from)) {}

  rt::Ref<item::ItemInfo> item;
  // The number the inventory holds now of this definition, value and name.
  int32_t count = 0;
  int32_t value = 0;
  // The custom name; null for items without one.
  rt::String name;
  // The user whose game made the change (a gift); null for none.
  rt::String from;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;

  // The watched inventory of an object, when it has one.
  static rt::Ref<item::Inventory> watchedInventory(const rt::Ref<world::Object>& object);
};

}  // namespace mining::network::event
