#pragma once
// The host's answer to the joined game whose pick it accepted (code 108): the
// pick, copied from the accepted NetworkChoiceEvent ("<null>" included). The
// game applies it to its open shared choice window as its player's own action
// (NetworkChoice.acceptChoice); with no window open nothing happens.
//
// Body: `choice` as a string record; valid when not null. Never forwarded:
// it travels only from the host to the one game it answers, on the reliable
// stream.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class AcceptChoiceEvent : public NetworkEvent {
 public:
  RT_CLASS(AcceptChoiceEvent)
  static constexpr int32_t CODE = 108;

  AcceptChoiceEvent() = default;
  explicit AcceptChoiceEvent(const rt::String& choice) : choice(choice) {}

  rt::String choice;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) override { out->writeStr(choice); }
  void read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) override { choice = in->readStr(); }
  bool isValid() override { return !choice.isNull(); }
  bool sendTo(const rt::String&) const override { return true; }
  bool compress() const override { return false; }
  bool shouldForward() const override { return false; }
  bool forwardSelf() const override { return false; }
  bool blockSendEvents() const override { return false; }
  int32_t getChannel(const rt::String&, const Users&) override { return 0; }
};

}  // namespace mining::network::event
