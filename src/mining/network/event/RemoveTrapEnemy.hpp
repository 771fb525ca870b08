#pragma once
// A player took the enemy a trap held (code 100). Body: the object header
// only. Valid while the id names a `TrapObject` here. The replay drops the
// held enemy's sprite at once (no fade; a trap holding none changes nothing
// there) and breaks the trap (the "break" animation, then the trap is
// removed); what the player received stays with that player's game. Sent
// only by the game whose player took the enemy; it blocks sends while it
// replays, so the "remove_enemy" the replay raises is not sent on.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class RemoveTrapEnemy : public ObjectNetworkEvent {
 public:
  RT_CLASS(RemoveTrapEnemy)
  static constexpr int32_t CODE = 100;

  RemoveTrapEnemy() = default;
  explicit RemoveTrapEnemy(rt::Ref<world::Object> trap) : ObjectNetworkEvent(std::move(trap)) {}

  int32_t getCode() const override { return CODE; }
  // The object resolved and is a trap.
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
};

}  // namespace mining::network::event
