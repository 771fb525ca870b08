#pragma once
// A kill counter stored on another game (code 33): as the dig counter, with
// the score "enemies_killed", and on the kill counters' own hash channels
// (UpdateDigCount::counterChannel with this code: a key's hash channel while
// it owns it, else the reliable stream).

#include "mining/network/event/UpdateDigCount.hpp"

namespace mining::network::event {

class UpdateKillCount : public StateValueEvent {
 public:
  RT_CLASS(UpdateKillCount)
  static constexpr int32_t CODE = 33;

  UpdateKillCount() = default;
  UpdateKillCount(const rt::String& id, int32_t value) : StateValueEvent(id), value(value) {}

  int32_t value = 0;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  int32_t getChannel(const rt::String& /*fromUser*/, const Users& /*users*/) override {
    return UpdateDigCount::counterChannel(CODE, id);
  }

 protected:
  void writeValue(const rt::Ref<rt::io::Output>& out) override;
  void readValue(const rt::Ref<rt::io::Input>& in) override;
};

}  // namespace mining::network::event
