#pragma once
// A player's health after a change, and whether the change came with the hit
// animation (code 3). The host passes it on to every other game; each
// receiving game sets its copy of the player to the value. A health below 1
// is a death: the copy leaves its area and runs its death routine, its sprite
// stays on screen for the "death" animation and then fades out, and every
// game shows the death notice (language text "death" of "multiplayer", with
// "{user}" replaced by the name) and puts it into the chat. A hit on a living
// player plays the "hit" animation, then idle.
//
// Body (little-endian): u8 user (the player header), u16 health (clamped to
// 0..65535), u8 hit (only 1 is true). On the player's own channel 3.

#include "mining/network/event/PlayerChannelEvent.hpp"

namespace lerps {
class LerpSpriteBase;
}

namespace mining::network::event {

class PHealthEvent : public PlayerChannelEvent {
 public:
  RT_CLASS(PHealthEvent)
  static constexpr int32_t CODE = 3;
  // Frames of the fade that takes a dead player's sprite away.
  static constexpr int32_t FADE_FRAMES = 10;

  PHealthEvent() = default;
  PHealthEvent(rt::String user, int32_t health, bool hit)
      : PlayerChannelEvent(std::move(user)), health(health), hit(hit) {}

  int32_t health = 0;
  bool hit = false;

  int32_t getCode() const override { return CODE; }
  bool shouldForward() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;

  // The end of the death animation: fades the sprite out and then takes it
  // off the display.
  static void kill(const rt::Ref<lerps::LerpSpriteBase>& renderer);

 private:
  // The "death" animation on the detached sprite, then `kill`.
  static void playDeath(const rt::Ref<lerps::LerpSpriteBase>& renderer);
  // The death notice in the HUD and the chat.
  void deathNotice() const;
};

}  // namespace mining::network::event
