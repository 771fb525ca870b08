#pragma once
// An enemy's step from tile to tile on its owner's game (code 109). Body:
// the object header, then i32 target tile x and y, i32 start tile x and y,
// f64 frames per pixel. The replay puts the enemy on the start tile and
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
  SetEnemyTile(rt::Ref<world::Object> enemy, int32_t tx, int32_t ty, int32_t startX, int32_t startY, double rate)
      : ObjectNetworkEvent(std::move(enemy)), tx(tx), ty(ty), startX(startX), startY(startY), rate(rate) {}

  int32_t tx = 0;
  int32_t ty = 0;
  int32_t startX = 0;
  int32_t startY = 0;
  double rate = 0;

  int32_t getCode() const override { return CODE; }
  // The object resolved and is an enemy.
  bool isValid() override;
  void execute() override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in) override;
};

}  // namespace mining::network::event
