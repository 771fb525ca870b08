#pragma once
// An enemy's step to a tile on the game that owns it, or its stop (code
// 109). Body: the object header, then i32 `fromX`, i32 `fromY` (the pixel
// position the step left from), i16 `x`, i16 `y` (the target tile), f32
// `speed` (frames per pixel; 0: the enemy stops where it stands). A tile
// outside -32768 to 32767 cannot be written (the stream's overflow error).
//
// The replay: a stop plays "idle" and puts the enemy at (fromX, fromY),
// dropping a tile walk still running; a step puts it at (fromX, fromY) and
// repeats the walk on its sprite (`EnemyRenderer.__setTile`); without a
// sprite it is placed on the tile at once. A speed that is no number, or
// that would make a walk longer than a frame count holds, places it on the
// tile at once too (and idles a sprite).
//
// Valid when the object resolved and is an enemy. Sent often: on the
// enemy's own sequenced channel, where a newer step overtakes an older one
// still under way (intermediate steps may be dropped). Blocks sends while
// it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class SetEnemyTile : public ObjectNetworkEvent {
 public:
  RT_CLASS(SetEnemyTile)
  static constexpr int32_t CODE = 109;

  SetEnemyTile() = default;
  SetEnemyTile(rt::Ref<world::Object> enemy, int32_t fromX, int32_t fromY, int32_t x, int32_t y, double speed)
      : ObjectNetworkEvent(std::move(enemy)), fromX(fromX), fromY(fromY), x(x), y(y), speed(speed) {}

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
};

}  // namespace mining::network::event
