#pragma once
// A ridden vehicle started or ended using the tool in one of its equipment
// slots (code 90), so the other games play the tool's animation (and its
// sound) on their copy of the vehicle. Body: the object header, str `slot`,
// str `anim` (0xFFFF for null; a null animation only ends the tool).
//
// Valid when the object resolved to a vehicle and the slot is given. The
// channel is the rider's and the slot's own sequenced one:
// (slot position & 15) * 4096 + (rider position & 15) * 256 + 90, the slot's
// position among the vehicle's slot ids and the rider's user name among the
// session's users (a position not found counts as -1, so as 15); a vehicle
// nobody rides goes on the reliable stream. The replay blocks the session's
// sends, so the tool events it raises on the vehicle are not sent on.
//
// Replay: a vehicle without sprite, a slot it does not have or an empty slot
// change nothing. A running tool is ended first; then, with an animation,
// the tool's sound plays at the vehicle (its "sfx", else what "swing"
// resolves to for its definition) when the vehicle is in the area this game
// shows, and the slot's part plays the animation (looping when the item's
// definition says "repeat").

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class VUseTool : public ObjectNetworkEvent {
 public:
  RT_CLASS(VUseTool)
  static constexpr int32_t CODE = 90;

  VUseTool() = default;
  VUseTool(rt::Ref<world::Object> vehicle, rt::String slot, rt::String anim)
      : ObjectNetworkEvent(std::move(vehicle)), slot(std::move(slot)), anim(std::move(anim)) {}

  // The equipment slot whose tool is used.
  rt::String slot;
  // The animation of the slot's part; null to end the tool.
  rt::String anim;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool blockSendEvents() const override { return true; }
  int32_t getChannel(const rt::String& fromUser, const Users& users) override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
