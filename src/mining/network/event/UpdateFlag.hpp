#pragma once
// A flag set or cleared on another game (code 30): the key and the state's
// value after the change. The receiving game writes it through the state's
// own setter, which announces it to the local listeners; nothing is sent
// on from there (the state watcher relays only local actions).

#include "mining/network/event/StateValueEvent.hpp"

namespace mining::network::event {

class UpdateFlag : public StateValueEvent {
 public:
  RT_CLASS(UpdateFlag)
  static constexpr int32_t CODE = 30;

  UpdateFlag() = default;
  UpdateFlag(const rt::String& id, bool value) : StateValueEvent(id), value(value) {}

  bool value = false;

  int32_t getCode() const override { return CODE; }
  // Sets or clears the flag (a byte other than 1 reads as cleared).
  void execute(IConnection* connection) override;

 protected:
  void writeValue(const rt::Ref<rt::io::Output>& out) override;
  void readValue(const rt::Ref<rt::io::Input>& in) override;
};

}  // namespace mining::network::event
