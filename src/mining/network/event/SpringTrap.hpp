#pragma once
// A placed trap went off without an enemy to hurt or catch (code 97). Body:
// the object header only. Valid while the id names a `TrapObject` here (a
// trap this game has removed already makes it invalid). The replay springs
// the trap (`TrapObject.__springTrap`: the "spring" animation, then the trap
// is removed). Sent by the game that simulates the trap whenever it goes off;
// it blocks sends while it replays, so the replay's own trap events are not
// sent on.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class SpringTrap : public ObjectNetworkEvent {
 public:
  RT_CLASS(SpringTrap)
  static constexpr int32_t CODE = 97;

  SpringTrap() = default;
  explicit SpringTrap(rt::Ref<world::Object> trap) : ObjectNetworkEvent(std::move(trap)) {}

  int32_t getCode() const override { return CODE; }
  // The object resolved and is a trap.
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
};

}  // namespace mining::network::event
