#pragma once
// A script variable stored on another game (code 31): the key and the state's
// value after the change. The receiving game writes it through the state's
// own setter, which announces it to the local listeners; nothing is sent
// on from there (the state watcher relays only local actions).

#include "mining/network/event/StateValueEvent.hpp"

namespace mining::network::event {

class UpdateVar : public StateValueEvent {
 public:
  RT_CLASS(UpdateVar)
  static constexpr int32_t CODE = 31;

  UpdateVar() = default;
  UpdateVar(const rt::String& id, int32_t value) : StateValueEvent(id), value(value) {}

  int32_t value = 0;

  int32_t getCode() const override { return CODE; }
  // Stores the variable.
  void execute(IConnection* connection) override;

 protected:
  void writeValue(const rt::Ref<rt::io::Output>& out) override;
  void readValue(const rt::Ref<rt::io::Input>& in) override;
};

}  // namespace mining::network::event
