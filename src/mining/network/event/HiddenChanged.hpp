#pragma once
// A player's hidden value changed (code 24): a string, or null while the
// player is not hidden. The host passes it on to every other game; each sets
// its copy's observable `hidden` to it.
//
// Body (little-endian): u8 user (the player header), the value as a string
// record (u16 byte count and UTF-8, 0xFFFF for null). On the player's own
// channel 24.

#include "mining/network/event/PlayerChannelEvent.hpp"

namespace mining::network::event {

class HiddenChanged : public PlayerChannelEvent {
 public:
  RT_CLASS(HiddenChanged)
  static constexpr int32_t CODE = 24;

  HiddenChanged() = default;
  HiddenChanged(rt::String user, rt::String slot) : PlayerChannelEvent(std::move(user)), slot(std::move(slot)) {}

  // The hidden value, or null.
  rt::String slot;

  int32_t getCode() const override { return CODE; }
  bool shouldForward() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
