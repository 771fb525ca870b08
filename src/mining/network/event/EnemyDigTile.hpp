#pragma once
// A burrowing enemy starts to dig a tile on the game that owns it (code
// 111). Body: the object header, then i32 `x`, i32 `y` (the tile), f32
// `speed` (crack frames per frame unit).
//
// The replay acts only for an enemy with a sprite in an area shown here: it
// plays the enemy's dig animation (looping) and starts a private
// `_EnemyDigTile.EnemyDig`, which grows the tile's crack on every stage
// frame until the enemy shows another animation or the tile is gone. The
// tile itself changes only through the owner's tile change; the crack just
// shows the digging. A sprite that is no enemy sprite fails the replay with
// the invalid-cast error.
//
// Valid when the object resolved and is an enemy. Sent often: on the
// enemy's own sequenced channel (a newer dig overtakes an older one still
// under way). Blocks sends while it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class EnemyDigTile : public ObjectNetworkEvent {
 public:
  RT_CLASS(EnemyDigTile)
  static constexpr int32_t CODE = 111;

  EnemyDigTile() = default;
  EnemyDigTile(rt::Ref<world::Object> enemy, int32_t x, int32_t y, double speed)
      : ObjectNetworkEvent(std::move(enemy)), x(x), y(y), speed(speed) {}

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
