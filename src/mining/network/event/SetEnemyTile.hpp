#pragma once
// An enemy's step from tile to tile on its owner's game (code 109). Body:
// the object header, then i32 start x and y (the pixel position the step
// left from), i32 target tile x and y, f64 frames per pixel. The replay
// puts the enemy at the start and
// repeats the step towards the target on its sprite (`__setTile`), or
// places it on the target at once when it has no sprite; a rate that is not
// positive shows the idle and places it on the target.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class SetEnemyTile : public ObjectNetworkEvent {
 public:
  RT_CLASS(SetEnemyTile)
  static constexpr int32_t CODE = 109;

  SetEnemyTile() = default;
  SetEnemyTile(rt::Ref<world::Object> enemy, int32_t startX, int32_t startY, int32_t tx, int32_t ty, double rate)
      : ObjectNetworkEvent(std::move(enemy)), startX(startX), startY(startY), tx(tx), ty(ty), rate(rate) {}
  explicit SetEnemyTile(rt::EmptyTag) {}

  int32_t startX = 0;
  int32_t startY = 0;
  int32_t tx = 0;
  int32_t ty = 0;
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
