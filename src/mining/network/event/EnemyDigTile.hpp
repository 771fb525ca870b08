#pragma once
// An enemy digs a tile on its owner's game (code 111). Body: the object
// header, then i32 tile x and y, f64 digging speed (crack frames per
// frame). The replay, when the enemy and its area are shown here, plays
// the enemy's "dig" animation and runs a `DigCrack` that pushes the crack
// of that tile forward each frame. The tile itself changes through the
// owner's tile change; the crack only shows the digging.

#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {
class AreaRenderer;
}

namespace mining::network::event {

class EnemyDigTile : public ObjectNetworkEvent {
 public:
  RT_CLASS(EnemyDigTile)
  static constexpr int32_t CODE = 111;

  EnemyDigTile() = default;
  EnemyDigTile(rt::Ref<world::Object> enemy, int32_t x, int32_t y, double speed)
      : ObjectNetworkEvent(std::move(enemy)), x(x), y(y), speed(speed) {}
  explicit EnemyDigTile(rt::EmptyTag) {}

  int32_t x = 0;
  int32_t y = 0;
  double speed = 0;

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

namespace _EnemyDigTile {

// The per-frame dig of a replayed enemy: advances the crack of (x, y) by
// speed × delta until the crack animation is through (then the crack ends
// without a break of its own), the tile is empty, the enemy stops digging
// or leaves the stage. Holds the enemy and the area view weakly; the frame
// hub holds it while it runs.
class DigCrack : public rt::Object, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(DigCrack)
  DigCrack() = default;
  DigCrack(const rt::Ref<world::Object>& enemy, const rt::Ref<renderer::AreaRenderer>& view, int32_t x, int32_t y,
           double speed);

  rt::WeakRef<world::Object> enemy;
  rt::WeakRef<renderer::AreaRenderer> view;
  int32_t x = 0;
  int32_t y = 0;
  double speed = 0;
  // The animation the enemy digs with; the dig stops once it shows another.
  rt::String digAnim;

  void enter_frame(double delta) override;
  // Leaves the frame hub.
  void stop();
};

}  // namespace _EnemyDigTile

}  // namespace mining::network::event
