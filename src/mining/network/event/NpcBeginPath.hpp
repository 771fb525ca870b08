#pragma once
// An NPC is to begin a new path (code 125), sent by a game that does not run
// the NPC's area. Body: the object header only. Only a game where the NPC is
// in an area with an active player (`Area.isActivePlayer`), has a sprite and
// a job starts it: the job's path is dropped and its next idle step runs
// here (`NPCIdle.handleIdle`); elsewhere nothing happens. Valid only for an
// NPC; reliable; the moves the job then makes are sent as usual.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class NpcBeginPath : public ObjectNetworkEvent {
 public:
  RT_CLASS(NpcBeginPath)
  static constexpr int32_t CODE = 125;

  NpcBeginPath() = default;
  explicit NpcBeginPath(rt::Ref<world::Object> object) : ObjectNetworkEvent(std::move(object)) {}

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
