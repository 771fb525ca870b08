#pragma once
// A character put items into a structure (code 86): every game shows the
// storehouse notice the delivering game showed ("storehouse_add" of
// "common": the character, the item, the count and the structure). The
// structure's title in it is the receiving game's own, for its local
// player, in red. The items themselves travel with the structure's
// inventory events; the replay neither adds them nor announces
// "notify_npc" again.
//
// Body: u24 structure id (the structure event header), u24 object id of the
// character, str item definition id, u16 count (at most 65533; a larger
// count is sent as 65533, a negative one as 0), str custom name (0xFFFF:
// none). An event without a character or an item cannot be written. The
// character is kept only as a live world object and the item is looked up
// without a report; valid when the structure, the item and a character that
// is an NPC were all found. One datagram (channel -1), forwarded to every
// other game.

#include "mining/network/event/StructureNetworkEvent.hpp"

namespace mining::item {
class ItemInfo;
}
namespace mining::world {
class Object;
}

namespace mining::network::event {

class SNotifyEvent : public StructureNetworkEvent {
 public:
  RT_CLASS(SNotifyEvent)
  static constexpr int32_t CODE = 86;
  // The largest count the body carries.
  static constexpr int32_t MAX_COUNT = 0xFFFD;

  SNotifyEvent() = default;
  SNotifyEvent(rt::Ref<structure::Structure> structure, rt::Ref<world::Object> npc, rt::Ref<item::ItemInfo> item,
               int32_t count, rt::String name);

  // The character that brought the items; null when unknown here.
  rt::Ref<world::Object> npc;
  // The items' definition; null when unknown here.
  rt::Ref<item::ItemInfo> item;
  int32_t count = 0;
  // The items' custom name; null for none.
  rt::String name;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  int32_t getChannel(const rt::String&, const Users&) override { return -1; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
