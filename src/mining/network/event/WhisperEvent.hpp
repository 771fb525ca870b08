#pragma once
// A private chat message from one player to another (code 128): `user` is
// the sender, `to` the addressee. The watcher of the addressed remote player
// builds it when the local player whispers to it.
//
// It goes only to the addressee's game: the host passes it to that peer
// alone (never back to the sender, nor to anyone else), and shows it itself
// only when its own player is addressed. An addressee not in the receiving
// side's user list reads as none: the whisper is then shown nowhere and
// passed to nobody.
//
// Body: u8 sender index, u8 addressee index (0xFF when absent), str message.
// Valid with a sender and a message.

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class WhisperEvent : public PlayerNetworkEvent {
 public:
  RT_CLASS(WhisperEvent)
  static constexpr int32_t CODE = 128;
  // The object event dispatched on the sender's player with the text.
  static constexpr const char* MESSAGE = "message";

  WhisperEvent() = default;
  WhisperEvent(rt::String user, rt::String to, rt::String message)
      : PlayerNetworkEvent(std::move(user)), to(std::move(to)), message(std::move(message)) {}

  // The addressed user's name; null when it did not resolve.
  rt::String to;
  rt::String message;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return PlayerNetworkEvent::isValid() && !message.isNull(); }
  // Only the addressee's game.
  bool sendTo(const rt::String& name) const override { return !to.isNull() && name == to; }
  bool shouldForward() const override { return true; }
  // On the addressee's game only (`Main.getLocalName`): a whisper line from
  // the sender in the chat, then "message" with the text on the sender's
  // player.
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
