#pragma once
// An attackable object was hidden or shown (code 117). Body: the object
// header, then u8 1 (hidden) or 0 (shown); any other byte reads as shown.
// The replay sets the copy's hidden state when it differs and announces
// "hidden" on it; nothing is sent while it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class UpdateHidden : public ObjectNetworkEvent {
 public:
  RT_CLASS(UpdateHidden)
  static constexpr int32_t CODE = 117;

  UpdateHidden() = default;
  UpdateHidden(rt::Ref<world::Object> object, bool hidden) : ObjectNetworkEvent(std::move(object)), hidden(hidden) {}

  bool hidden = false;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
