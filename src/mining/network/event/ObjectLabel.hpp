#pragma once
// The label of a sign, storehouse or vehicle changed (code 71). Body: the
// object header, then the label (string; null written as 0xFFFF). The replay
// calls `setLabel` on the labelled object, null included.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class ObjectLabel : public ObjectNetworkEvent {
 public:
  RT_CLASS(ObjectLabel)
  static constexpr int32_t CODE = 71;

  ObjectLabel() = default;
  ObjectLabel(rt::Ref<world::Object> object, rt::String label)
      : ObjectNetworkEvent(std::move(object)), label(std::move(label)) {}

  rt::String label;

  int32_t getCode() const override { return CODE; }
  // The object resolved and is labelled.
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
