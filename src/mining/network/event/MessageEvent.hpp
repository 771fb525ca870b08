#pragma once
// A chat line a player typed (code 127). The chat window of the author's
// game shows it there first and sends it; the host shows it and passes it
// on to every other joined game, never back to the author's.
//
// Every receiving game adds the line with the author's name to its chat
// (kept in the chat's backlog while no chat window is open) and announces
// "message" with the text on the author's player, whose on-screen locator
// shows it in its tag.
//
// Body (little-endian): u8 user (the player header: the author), str the
// line (FFFF: none, which leaves the event invalid; an empty line is valid).

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class MessageEvent : public PlayerNetworkEvent {
 public:
  RT_CLASS(MessageEvent)
  static constexpr int32_t CODE = 127;
  // The object event dispatched on the author's player with the text.
  static constexpr const char* MESSAGE = "message";

  MessageEvent() = default;
  MessageEvent(rt::String user, rt::String message)
      : PlayerNetworkEvent(std::move(user)), message(std::move(message)) {}

  // The chat line.
  rt::String message;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return PlayerNetworkEvent::isValid() && !message.isNull(); }
  bool shouldForward() const override { return true; }
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
