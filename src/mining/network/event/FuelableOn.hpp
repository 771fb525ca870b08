#pragma once
// A fuel burner was switched on or off (code 74). Body: the object header,
// then u8 1 (on) or 0 (off); any other byte reads as off. The replay switches
// a burner whose state differs, refreshes its animation and light and
// announces "update_on" (bubbling, cancelable); the same state changes and
// announces nothing.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class FuelableOn : public ObjectNetworkEvent {
 public:
  RT_CLASS(FuelableOn)
  static constexpr int32_t CODE = 74;

  FuelableOn() = default;
  FuelableOn(rt::Ref<world::Object> object, bool on) : ObjectNetworkEvent(std::move(object)), on(on) {}

  bool on = false;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
