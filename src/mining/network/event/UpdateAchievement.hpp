#pragma once
// An achievement gained or taken on another game (code 35): the key and the state's
// value after the change. The receiving game writes it through the state's
// own setter, which announces it to the local listeners; nothing is sent
// on from there (the state watcher relays only local actions).

#include "mining/network/event/StateValueEvent.hpp"

namespace mining::network::event {

class UpdateAchievement : public StateValueEvent {
 public:
  RT_CLASS(UpdateAchievement)
  static constexpr int32_t CODE = 35;

  UpdateAchievement() = default;
  UpdateAchievement(const rt::String& id, bool value) : StateValueEvent(id), value(value) {}

  bool value = false;

  int32_t getCode() const override { return CODE; }
  // Gained: the achievement keeper gains it (a defined achievement only: the
  // machine's record and the platform when new there, and the local state
  // with its notice when new there). Taken: only the state's copy goes.
  void execute(IConnection* connection) override;

 protected:
  void writeValue(const rt::Ref<rt::io::Output>& out) override;
  void readValue(const rt::Ref<rt::io::Input>& in) override;
};

}  // namespace mining::network::event
