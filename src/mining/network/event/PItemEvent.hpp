#pragma once
// How many items of one kind (definition, value, custom name) a player now
// holds (code 6). Built from the player's inventory changes; the receiving
// game brings that player's copy to the same count and records the
// definition as seen by it. The count is absolute, so replaying an event
// twice leaves what replaying it once does.
//
// Body (little-endian): u8 user index (the player event header), the item
// definition's id as a string record (0xFFFF when it has none), u16 count,
// u16 value, the custom name as a string record (0xFFFF for none). Counts
// and values outside 0..65535 are sent clamped, with a warning.
//
// Valid when the user and the definition resolve; an id this game does not
// register leaves the definition empty (nothing is reported). Forwarded by
// the host to every game but the player's own, on the reliable stream.

#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class PItemEvent : public PlayerNetworkEvent {
 public:
  RT_CLASS(PItemEvent)
  static constexpr int32_t CODE = 6;

  PItemEvent() = default;
  PItemEvent(rt::String user, rt::Ref<item::ItemInfo> item, int32_t count, int32_t value, rt::String name)
      : PlayerNetworkEvent(std::move(user)), item(std::move(item)), count(count), value(value), name(std::move(name)) {}

  rt::Ref<item::ItemInfo> item;
  // The number the player holds now of this definition, value and name.
  int32_t count = 0;
  int32_t value = 0;
  // The custom name; null for items without one.
  rt::String name;

  int32_t getCode() const override { return CODE; }
  bool isValid() override { return PlayerNetworkEvent::isValid() && item != nullptr; }
  bool shouldForward() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Adds the difference between `count` and what the copy holds of the
  // kind (positive, zero or negative) and marks the definition seen.
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;

  // The definition reference of the item events: its id, looked up again on
  // the receiving game without a report for an unknown id.
  static void writeItem(const rt::Ref<rt::io::Output>& out, const rt::Ref<item::ItemInfo>& item);
  static rt::Ref<item::ItemInfo> readItem(const rt::Ref<rt::io::Input>& in);
};

}  // namespace mining::network::event
