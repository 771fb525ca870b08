#pragma once
// An enemy's free move on its owner's game (code 110). Body: the object
// header, then i32 target x and y (pixels), i32 start x and y, f64 frames
// per pixel. The replay repeats the move on the enemy's sprite (`moveTo`,
// back to idle at its end), or places the enemy at the target when it has
// no sprite.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class SetEnemyPos : public ObjectNetworkEvent {
 public:
  RT_CLASS(SetEnemyPos)
  static constexpr int32_t CODE = 110;

  SetEnemyPos() = default;
  // A move of the enemy from where it stands now.
  SetEnemyPos(rt::Ref<world::Object> enemy, int32_t x, int32_t y, double rate);
  explicit SetEnemyPos(rt::EmptyTag) {}

  int32_t x = 0;
  int32_t y = 0;
  int32_t startX = 0;
  int32_t startY = 0;
  double rate = 0;

  int32_t getCode() const override { return CODE; }
  // Sent often: on the object's own sequenced channel, where only the newest
  // of its kind is kept.
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  // The object resolved and is an enemy.
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
