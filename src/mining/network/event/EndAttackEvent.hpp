#pragma once
// A fighter stopped a repeating attack (code 106). Body: the object header
// only. The replay returns the fighter's sprite to idle.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class EndAttackEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(EndAttackEvent)
  static constexpr int32_t CODE = 94;

  EndAttackEvent() = default;
  explicit EndAttackEvent(rt::Ref<world::Object> object) : ObjectNetworkEvent(std::move(object)) {}

  int32_t getCode() const override { return CODE; }
  // Sent often: on the object's own sequenced channel, where only the newest
  // of its kind is kept.
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
};

}  // namespace mining::network::event
