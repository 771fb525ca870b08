#pragma once
// The oxygen of an object that carries its own air (a submarine) after a
// change (code 88). Body: the object header, then u16 oxygen (a value
// outside 0..65535 is sent as the nearest one, with a log line). The replay
// brings the object's store to the value through `setOxygen` (its own loss
// or gain, which announce the change there).
//
// A vehicle's oxygen rides its owner's sequenced channel (`OwnerChannel`);
// anything else the reliable stream.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class OxygenEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(OxygenEvent)
  static constexpr int32_t CODE = 88;

  OxygenEvent() = default;
  OxygenEvent(rt::Ref<world::Object> object, int32_t oxygen) : ObjectNetworkEvent(std::move(object)), oxygen(oxygen) {}

  int32_t oxygen = 0;

  int32_t getCode() const override { return CODE; }
  int32_t getChannel(const rt::String&, const Users& users) override;
  // The object resolved and carries oxygen (`IOxygen`).
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
