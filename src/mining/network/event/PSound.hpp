#pragma once
// A sound effect a player's action played (code 129: the sound of its
// attack on an object), carried by name. The name is the whole value, so it
// rides the player's own sequenced channel (the user's index × 256 + 129).
// The host plays it and passes it on to every other joined game, never back
// to the player's own.
//
// A receiving game plays it only while it shows the area the player is in
// (the ridden vehicle's area while it rides one), as a positional sound at
// the player's sprite; a player without a sprite, an area not on screen, or
// a name without a sound play nothing.
//
// Body (little-endian): u8 user (the player header), str sound name (FFFF:
// none, which plays nothing).

#include "mining/network/event/PlayerChannelEvent.hpp"

namespace mining::network::event {

class PSound : public PlayerChannelEvent {
 public:
  RT_CLASS(PSound)
  static constexpr int32_t CODE = 129;

  PSound() = default;
  PSound(rt::String user, rt::String sound) : PlayerChannelEvent(std::move(user)), sound(std::move(sound)) {}

  // The name of the sound.
  rt::String sound;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool shouldForward() const override { return true; }
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
