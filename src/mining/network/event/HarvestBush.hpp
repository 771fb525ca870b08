#pragma once
// A player harvested a bush (code 75). Body: the object header only. The
// replay cuts the bush back (growth 0) and plays its harvest; the loot and
// the experience stay with the harvesting player's game.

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
