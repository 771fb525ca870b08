#pragma once
// A placed trap went off without an enemy to hurt or catch (code 97). Body: the
// object header only. The replay plays the spring and removes the trap.
// The replay's own trap events are not sent on (`blockSendEvents`).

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
