#pragma once
// An item was recorded as seen by a player (code 126), from the game that
// owns the player to the host, which records it on its copy of the joined
// player; not forwarded, so the host's own go nowhere.
//
// The copy records the id as its own sighting does: stored in its seen
// items and "seen_item" announced with the id, again for an id already
// there; nothing for a copy without a seen-items set.
//
// Body (little-endian): u8 user (the player header), str item id (FFFF:
// none, which leaves the event invalid).

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class PSeenItem : public PlayerNetworkEvent {
 public:
  RT_CLASS(PSeenItem)
  static constexpr int32_t CODE = 126;

  PSeenItem() = default;
  PSeenItem(rt::String user, rt::String id) : PlayerNetworkEvent(std::move(user)), id(std::move(id)) {}

  // The id of the item seen.
  rt::String id;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return PlayerNetworkEvent::isValid() && !id.isNull(); }
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
