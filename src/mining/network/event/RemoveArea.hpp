#pragma once
// An area was removed (code 15): every game that receives it drops its live
// area under the id (stopped, its number released, "remove_area"); nothing
// happens when none is live. The host passes a joined game's removal on to
// the other games.
//
// Body: str id.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class RemoveArea : public NetworkEvent {
 public:
  RT_CLASS(RemoveArea)
  static constexpr int32_t CODE = 15;

  RemoveArea() = default;
  explicit RemoveArea(rt::String id) : id(std::move(id)) {}

  rt::String id;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
