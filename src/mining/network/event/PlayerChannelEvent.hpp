#pragma once
// A player event whose newest value supersedes the older ones (a vital, the
// shield, the hidden value, the player's or its familiar's animation): it
// travels on the player's own sequenced channel for its kind, the user's
// index × 256 + the event code, where only the
// latest pending message of the channel survives. A user missing from the
// list rides channel 255 × 256 + code, which every unknown user shares.
//
// The values it carries in 16 bits are written clamped to 0..65535 with a
// warning in the log: an out-of-range value still reaches the other games
// as the nearest one the body can carry, instead of the whole event being
// lost to an overflow.

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class PlayerChannelEvent : public PlayerNetworkEvent {
 public:
  RT_CLASS(PlayerChannelEvent)

  PlayerChannelEvent() = default;
  explicit PlayerChannelEvent(rt::String user) : PlayerNetworkEvent(std::move(user)) {}

  int32_t getChannel(const rt::String&, const Users& users) override { return unreliableChannel(users); }

  // Writes `value` as a u16 through WireU16 (clamped to 0..65535, a clamped
  // value logged under this class's short name and the field's).
  void writeClampedUInt16(const rt::Ref<rt::io::Output>& out, int32_t value, const char* field) const;
  // Reads a Boolean byte: only 1 is true.
  static bool readBool(const rt::Ref<rt::io::Input>& in) { return in->readByte() == 1; }
};

}  // namespace mining::network::event
