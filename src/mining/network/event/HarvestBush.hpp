#pragma once
// A player harvested a bush (code 75). Body: the object header only (u24
// bush id). Valid when the id names a `Bush` on the receiving game. The
// replay cuts the bush back (growth 0, which fades its ripe look out) and
// plays its harvest where the bush and its area are shown (a bush already at
// growth 0 plays it again); the loot and the experience stay with the
// harvesting player's game. Sent by the object watcher only for this game's
// own harvests; on the reliable stream, passed on to every other game.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class HarvestBush : public ObjectNetworkEvent {
 public:
  RT_CLASS(HarvestBush)
  static constexpr int32_t CODE = 75;

  HarvestBush() = default;
  explicit HarvestBush(rt::Ref<world::Object> bush) : ObjectNetworkEvent(std::move(bush)) {}

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
