#pragma once
// An enemy's arm picked new target angles (code 119). Body: the object
// header (the enemy), the arm's index in the enemy's arms (u8: its low 8
// bits), the number of angles (u8) and each angle (f32), from the base
// outwards. A list longer than MAX_ANGLES sends its first 255 angles, with
// the line "ArmMoveEvent: <n> angles, the first 255 sent" (the links past
// them keep their course on the other games).
//
// Valid for an enemy whose received angles are all numbers (an infinity or
// NaN would put the links nowhere); the replay hands the angles to that arm
// (`Arm.setAngles`, mirrored by the enemy's facing); an index the enemy does
// not have, or an enemy without arms, is ignored. Nothing is sent while it
// runs. On the stream, not deflated.

#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "runtime/Array.hpp"

namespace mining::network::event {

class ArmMoveEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(ArmMoveEvent)
  static constexpr int32_t CODE = 119;
  // The most angles one event carries (the count is a byte).
  static constexpr int32_t MAX_ANGLES = 255;

  ArmMoveEvent() = default;
  ArmMoveEvent(rt::Ref<world::Object> enemy, int32_t arm, rt::Ref<rt::Array<double>> angles)
      : ObjectNetworkEvent(std::move(enemy)), arm(arm), angles(std::move(angles)) {}

  // The arm's index in `Enemy.arms`.
  int32_t arm = 0;
  rt::Ref<rt::Array<double>> angles;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
