#pragma once
// A cut piece of an enemy's arm grew back (code 121). Body: the object
// header (the regrown object) only. The replay puts the object back into
// its parent enemy's area at full health, as the owner did.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class RegrowArm : public ObjectNetworkEvent {
 public:
  RT_CLASS(RegrowArm)
  static constexpr int32_t CODE = 121;

  RegrowArm() = default;
  explicit RegrowArm(rt::Ref<world::Object> object) : ObjectNetworkEvent(std::move(object)) {}

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  // The replay's own "regrow" is not sent back.
  bool blockSendEvents() const override { return true; }
};

}  // namespace mining::network::event
