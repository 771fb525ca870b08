#pragma once
// A cut piece of an enemy's arm grew back (code 121). Body: the object
// header (the regrown piece) only. Valid for an enemy and for a piece that
// hangs from one (an arm's tip may be a plain object); the replay regrows it
// as on the game where it happened (`Arm.regrowArm`). Reliable; the replay's
// own "regrow" is not sent back.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class RegrowArm : public ObjectNetworkEvent {
 public:
  RT_CLASS(RegrowArm)
  static constexpr int32_t CODE = 121;

  RegrowArm() = default;
  explicit RegrowArm(rt::Ref<world::Object> object) : ObjectNetworkEvent(std::move(object)) {}

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
};

}  // namespace mining::network::event
