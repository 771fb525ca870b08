#pragma once
// An animation of what the local player holds or wears in one sprite slot
// (code 76), played on the same slot of the player's sprite in every other
// game of the session. The watcher of the local player builds it on the
// player's "item_anim" (announced by its sprite's `setItemAnimation`).
//
// Unlike the player's own animations it goes on the reliable stream: every
// slot animation arrives, in order. The host plays it and passes it on to
// everyone but the player's own game.
//
// Body: u8 user index, str slot, str animation id (0xFFFF: null), u8 loop
// (only 1 reads as true).

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class PItemAnim : public PlayerNetworkEvent {
 public:
  RT_CLASS(PItemAnim)
  static constexpr int32_t CODE = 76;

  PItemAnim() = default;
  PItemAnim(rt::String user, rt::String slot, rt::String anim, bool loop)
      : PlayerNetworkEvent(std::move(user)), slot(std::move(slot)), anim(std::move(anim)), loop(loop) {}

  // The sprite slot (layer) and the animation to play there.
  rt::String slot;
  rt::String anim;
  bool loop = false;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Plays it on the slot's layer of the player's sprite without announcing
  // it again (so this game's watchers do not send it back); nothing while
  // the player is not shown.
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
  bool shouldForward() const override { return true; }
};

}  // namespace mining::network::event
