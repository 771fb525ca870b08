#pragma once
// An NPC working inside a vehicle put items into its hold (code 87): every
// other game shows the same notice. Body: the object header (the vehicle),
// u24 the NPC's object id, str the item definition's id, u16 the count (a
// count above 65533 is written as 65533), str the items' custom name
// (0xFFFF: none). Writing needs the NPC and the item. It travels as one
// datagram and is not kept when lost: it only shows a notice.
//
// On reading, the NPC is the live object of that id (or none) and the item
// the definition of that id (none for an unknown one, without a report); the
// event is valid only for a vehicle with an item and an NPC. The replay
// shows the storehouse notice with the vehicle's title as the local player
// sees it, in red, under the same rule as a local delivery (the NPC's area
// on screen, or notices of NPCs that are away asked for).

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class ONotifyEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(ONotifyEvent)
  static constexpr int32_t CODE = 87;
  // The largest count the body carries.
  static constexpr int32_t MAX_COUNT = 65533;

  ONotifyEvent() = default;
  // `vehicle` is the vehicle whose hold received the items.
  ONotifyEvent(rt::Ref<world::Object> vehicle, rt::Ref<world::Object> npc, rt::Ref<item::ItemInfo> item,
               int32_t count, rt::String name)
      : ObjectNetworkEvent(std::move(vehicle)),
        npc(std::move(npc)),
        item(std::move(item)),
        count(count),
        name(std::move(name)) {}

  rt::Ref<world::Object> npc;
  rt::Ref<item::ItemInfo> item;
  int32_t count = 0;
  rt::String name;

  int32_t getCode() const override { return CODE; }
  int32_t getChannel(const rt::String&, const Users&) override { return -1; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
