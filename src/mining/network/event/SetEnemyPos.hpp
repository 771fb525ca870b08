#pragma once
// An enemy starts to move to a pixel position on the game that owns it
// (code 110). Body: the object header, then i32 `fromX`, i32 `fromY` (where
// the enemy stood when the move began), i32 `x`, i32 `y` (the target), f32
// `speed` (frames per pixel).
//
// The replay puts the enemy at (fromX, fromY) and repeats the move on its
// sprite (`EnemyRenderer.moveTo`, back to idle at its end); without a sprite
// it is placed at the target at once. A speed that is no number, or that
// would make a move longer than a frame count holds, places it at the
// target at once too (and idles a sprite).
//
// Valid when the object resolved and is an enemy. Sent often: on the
// enemy's own sequenced channel, where a newer move overtakes an older one
// still under way (intermediate moves may be dropped). Blocks sends while
// it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::world {
class BaseObject;
}

namespace mining::network::event {

class SetEnemyPos : public ObjectNetworkEvent {
 public:
  RT_CLASS(SetEnemyPos)
  static constexpr int32_t CODE = 110;

  SetEnemyPos() = default;
  // A move of the enemy from where it stands now.
  SetEnemyPos(rt::Ref<world::Object> enemy, int32_t x, int32_t y, double speed);

  int32_t fromX = 0;
  int32_t fromY = 0;
  int32_t x = 0;
  int32_t y = 0;
  double speed = 0;

  int32_t getCode() const override { return CODE; }
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;

  // Whether an animated move of `object` from where it stands to pixel
  // (x, y) at `speed` frames per pixel can be made: the speed is a number
  // and the move's frame count fits a 32-bit integer.
  static bool walkable(const world::BaseObject& object, int32_t x, int32_t y, double speed);
};

}  // namespace mining::network::event
