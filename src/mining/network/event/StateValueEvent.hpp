#pragma once
// What the seven shared state value events have in common: one named value
// of the local player's game state (a flag, variable, dig or kill counter,
// string, achievement or contact) that another game changed. `id` is the
// value's key; each event adds its typed `value` and the state setter it
// calls.
//
// Body (little-endian): `id` as a string record (u16 byte count and UTF-8,
// 0xFFFF for null), then the value as the event writes it. Valid while `id`
// is not null (an empty key is valid). Sent to every player and forwarded
// by the host, never back to its sender, on the reliable stream unless the
// event names another channel. `users` plays no part.

#include "mining/State.hpp"
#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class StateValueEvent : public NetworkEvent {
 public:
  RT_CLASS(StateValueEvent)

  StateValueEvent() = default;
  explicit StateValueEvent(const rt::String& id) : id(id) {}

  rt::String id;

  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return !id.isNull(); }
  bool sendTo(const rt::String&) const override { return true; }
  bool compress() const override { return false; }
  bool shouldForward() const override { return true; }
  bool forwardSelf() const override { return false; }
  bool blockSendEvents() const override { return false; }
  int32_t getChannel(const rt::String&, const Users&) override { return 0; }

  // The state the received changes go to: the running game's (Main.state),
  // or the one the achievement keeper's `localState` hook gives while it is
  // set, so an achievement gain and every other change land in one state.
  // Null outside a game.
  static rt::Ref<State> localState();

 protected:
  // Each event's value after the key (the base throws "abstract method,
  // must override").
  virtual void writeValue(const rt::Ref<rt::io::Output>& /*out*/) { abstractMethod(); }
  virtual void readValue(const rt::Ref<rt::io::Input>& /*in*/) { abstractMethod(); }
};

}  // namespace mining::network::event
