#pragma once
// A fighter's repeated attack has ended (code 94). Body: the object header
// only. The receiver finds the fighter's attack engine as the attack events
// do (a player's familiar, a tree's attack sprite) and completes its attack
// with none, which puts the sprite back to idle and clears its current
// attack; without an engine nothing happens.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class EndAttackEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(EndAttackEvent)
  static constexpr int32_t CODE = 94;

  EndAttackEvent() = default;
  explicit EndAttackEvent(rt::Ref<world::Object> object) : ObjectNetworkEvent(std::move(object)) {}

  int32_t getCode() const override { return CODE; }
  // Sent often: on the object's own sequenced channel.
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
};

}  // namespace mining::network::event
