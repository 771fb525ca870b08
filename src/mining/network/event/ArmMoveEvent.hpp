#pragma once
// An enemy's arm picked new target angles (code 119). Body: the object
// header (the enemy), the arm's index in the enemy's arms (u8), the number
// of angles (u8) and each angle (f32), from the base outwards. The replay
// hands the angles to that arm; an index the enemy does not have is ignored.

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
  ArmMoveEvent(rt::Ref<world::Object> enemy, int32_t index, rt::Ref<rt::Array<double>> angles)
      : ObjectNetworkEvent(std::move(enemy)), index(index), angles(std::move(angles)) {}

  int32_t index = 0;
  rt::Ref<rt::Array<double>> angles;

  int32_t getCode() const override { return CODE; }
  // The object resolved and is an enemy.
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
