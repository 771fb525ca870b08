#pragma once
// A string stored (null included) on another game (code 34): the key and the state's
// value after the change. The receiving game writes it through the state's
// own setter, which announces it to the local listeners; nothing is sent
// on from there (the state watcher relays only local actions).

#include "mining/network/event/StateValueEvent.hpp"

namespace mining::network::event {

class UpdateString : public StateValueEvent {
 public:
  RT_CLASS(UpdateString)
  static constexpr int32_t CODE = 34;

  UpdateString() = default;
  UpdateString(const rt::String& id, const rt::String& value) : StateValueEvent(id), value(value) {}

  rt::String value;

  int32_t getCode() const override { return CODE; }
  // Stores the string under the key; a null value is stored as null.
  void execute(IConnection* connection) override;

 protected:
  void writeValue(const rt::Ref<rt::io::Output>& out) override;
  void readValue(const rt::Ref<rt::io::Input>& in) override;
};

}  // namespace mining::network::event
