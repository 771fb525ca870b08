#pragma once
// A placed trap sprang on an enemy (code 98) and may keep loot. Body: the
// object header, then the loot's item id (string) and u16 count (above 65533
// sent as 65533), or u16 0xFFFF alone for no loot. An item id this game does not know reads as no
// loot ("No Item found: " is reported for a non-empty one). The replay
// springs the trap with that loot; its own trap events are not sent on.

#include "mining/item/ItemCt.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class DamageTrap : public ObjectNetworkEvent {
 public:
  RT_CLASS(DamageTrap)
  static constexpr int32_t CODE = 98;

  DamageTrap() = default;
  DamageTrap(rt::Ref<world::Object> trap, rt::Ref<item::ItemCt> loot)
      : ObjectNetworkEvent(std::move(trap)), loot(std::move(loot)) {}

  rt::Ref<item::ItemCt> loot;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
