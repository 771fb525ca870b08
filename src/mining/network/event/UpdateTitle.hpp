#pragma once
// The title of a dialogue point changed (code 57): every game shows the new
// one. The replay goes through the point's own setter, so an equal title
// changes nothing and a different one (null included) is stored and
// announced with "update_title".
//
// Body: u24 structure id (the structure event header), str title (0xFFFF:
// none). Valid when the id names a dialogue point here. Reliable, forwarded
// to every other game.

#include "mining/network/event/StructureNetworkEvent.hpp"

namespace mining::structure {
class Dialogue;
}

namespace mining::network::event {

class UpdateTitle : public StructureNetworkEvent {
 public:
  RT_CLASS(UpdateTitle)
  static constexpr int32_t CODE = 57;

  UpdateTitle() = default;
  UpdateTitle(rt::Ref<structure::Dialogue> dialogue, rt::String title);

  // The point's new title; null for none.
  rt::String title;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
