#pragma once
// An NPC's job started a move towards a tile (code 82). Body: the object
// header, i32 `fromX`, i32 `fromY` (the NPC's position when the move began),
// i16 x and i16 y of the target tile `to`, u8 parent flag (1: the target
// has a parent link, the route goes on behind it). A target outside
// -32768..32767 fails the write with "Overflow": the session reports it and
// sends nothing, so the others keep the NPC where the last move put it.
//
// The read target is a fresh node at the tile, depth 0; with a flag of
// exactly 1 its `parent` is the node itself, so the job's tests for "more
// route behind this node" answer as on the sender while the route itself is
// not carried (the job drops such a self link before it walks on).
//
// The receiver cancels the NPC's step (idling), puts it at (fromX, fromY)
// and, unless it talks with a player, lets its job walk it to the target
// without announcing the move again. Valid only for an NPC; on the NPC's own
// sequenced channel; nothing is sent while it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "orvex/common/Node.hpp"

namespace mining::network::event {

class NpcMoveTo : public ObjectNetworkEvent {
 public:
  RT_CLASS(NpcMoveTo)
  static constexpr int32_t CODE = 82;

  NpcMoveTo() = default;
  // from: the object's position now; `to` must not be null.
  NpcMoveTo(rt::Ref<world::Object> object, rt::Ref<orvex::common::Node> to);

  int32_t fromX = 0;
  int32_t fromY = 0;
  rt::Ref<orvex::common::Node> to;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool blockSendEvents() const override { return true; }
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
