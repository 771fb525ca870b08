#pragma once
// An NPC's job put it on a tile and sent it walking to another (code 83).
// Body: the object header, i32 `fromX`, i32 `fromY` (the NPC's pixel
// position when the move began), i16 `toX`, i16 `toY` (the target tile; a
// tile outside -32768..32767 fails the write with "Overflow"). The receiver
// cancels the NPC's step, puts it at (fromX, fromY) and, unless it talks with
// a player or has no sprite, walks it to pixel (toX x 16, toY x 16) with the
// completion the job's own forced move uses. Valid only for an NPC; on the
// NPC's own sequenced channel; nothing is sent while it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "orvex/common/Node.hpp"

namespace mining::network::event {

class NpcForceMoveTo : public ObjectNetworkEvent {
 public:
  RT_CLASS(NpcForceMoveTo)
  static constexpr int32_t CODE = 83;

  NpcForceMoveTo() = default;
  // from: the object's position now; to: the node's tile (the node must not
  // be null).
  NpcForceMoveTo(rt::Ref<world::Object> object, rt::Ref<orvex::common::Node> node);

  int32_t fromX = 0;
  int32_t fromY = 0;
  int32_t toX = 0;
  int32_t toY = 0;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool blockSendEvents() const override { return true; }
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
