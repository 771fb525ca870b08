#pragma once
// A pick in a shared choice window (code 107): the window's scene and show and
// the option chosen ("<null>": closed without one). A joined game sends its
// player's pick to the host; the host sends its own player's picks to every
// joined game and forwards the picks it accepts.
//
// execute runs the window's choice rule (NetworkChoice.makeChoice). Accepted,
// the event is forwarded (`forward`) and the host answers the sender with an
// AcceptChoiceEvent, so that game applies its own pick. Refused (the pair is
// settled), nothing is forwarded and the host answers the sender alone (an
// answer that does not forward) with the pair's winning choice as a
// NetworkChoiceEvent, which its window shows and applies like any other
// player's; so a refused chooser's window never stays blocked.
//
// Body: `scene`, `show`, `choice` as string records (u16 byte count and
// UTF-8, 0xFFFF for null); valid when none is null. `forward` is not on the
// wire: true when built, false when made empty, set by execute. Sent to every
// player, never back to its sender, on the reliable stream.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class NetworkChoiceEvent : public NetworkEvent {
 public:
  RT_CLASS(NetworkChoiceEvent)
  static constexpr int32_t CODE = 107;

  NetworkChoiceEvent() = default;
  NetworkChoiceEvent(const rt::String& scene, const rt::String& show, const rt::String& choice)
      : scene(scene), show(show), choice(choice), forward(true) {}

  rt::String scene;
  rt::String show;
  rt::String choice;
  bool forward = false;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return !scene.isNull() && !show.isNull() && !choice.isNull(); }
  bool sendTo(const rt::String&) const override { return true; }
  bool compress() const override { return false; }
  bool shouldForward() const override { return forward; }
  bool forwardSelf() const override { return false; }
  bool blockSendEvents() const override { return false; }
  int32_t getChannel(const rt::String&, const Users&) override { return 0; }
};

}  // namespace mining::network::event
