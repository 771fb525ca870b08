#pragma once
// The defence overrides of an attackable object changed (code 116): an
// enemy became vulnerable or stopped being so. Body: the object header, then
// the front and the back override as i16 (-1: the definition's value
// applies). A value outside -32768..32767 is sent as the nearest one the
// field holds, with the line "UpdateDefense: <field> <value> is outside
// -32768..32767, sent as <written>". Valid for an attackable object; the
// replay sets both on the copy through `setVulnerable` (which announces
// "update_defense" only when one differs); nothing is sent while it runs.
// On the stream, not deflated.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class UpdateDefense : public ObjectNetworkEvent {
 public:
  RT_CLASS(UpdateDefense)
  static constexpr int32_t CODE = 116;

  UpdateDefense() = default;
  UpdateDefense(rt::Ref<world::Object> object, int32_t front, int32_t back)
      : ObjectNetworkEvent(std::move(object)), front_defense(front), back_defense(back) {}

  int32_t front_defense = -1;
  int32_t back_defense = -1;

  int32_t getCode() const override { return CODE; }
  // The object resolved and is an AttackableObject.
  bool isValid() override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
