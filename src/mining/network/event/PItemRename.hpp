#pragma once
// A player renamed items of one definition and value (code 7): the custom
// name `from` became `to` (either may be null: no custom name). The
// receiving game makes the same move in that player's copy through the
// inventory's own rename, which announces "item_added".
//
// Body (little-endian): u8 user index (the player event header), the item
// definition's id as a string record, u16 value (clamped to 0..65535 with a
// warning), then `from` and `to` as string records (0xFFFF for null).
//
// Valid when the user and the definition resolve. Forwarded by the host to
// every game but the player's own, on the reliable stream.

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class PItemRename : public PlayerNetworkEvent {
 public:
  RT_CLASS(PItemRename)
  static constexpr int32_t CODE = 7;

  PItemRename() = default;
  PItemRename(rt::String user, rt::Ref<item::ItemInfo> item, int32_t value, rt::String from, rt::String to)
      : PlayerNetworkEvent(std::move(user)), item(std::move(item)), value(value), from(std::move(from)), to(std::move(to)) {}

  rt::Ref<item::ItemInfo> item;
  int32_t value = 0;
  rt::String from;
  rt::String to;

  int32_t getCode() const override { return CODE; }
  bool isValid() override { return PlayerNetworkEvent::isValid() && item != nullptr; }
  bool shouldForward() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
