#pragma once
// A player took the enemy a trap held (code 100). Body: the object header
// only. The replay drops the held enemy at once (no fade) and breaks the trap;
// what the player received stays with that player's game.
// The replay's own trap events are not sent on (`blockSendEvents`).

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
