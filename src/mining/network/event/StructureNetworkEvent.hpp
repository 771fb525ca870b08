#pragma once
// A change of one structure that travels to the other games of a session:
// the body starts with the structure's id (u24, its low 24 bits) and the
// receiving game resolves it in its own structure-id pool. The id is copied
// when the event is made; a structure that had none yet (-1: its id is still
// on its way from the host) is asked again when the event is written, so the
// event goes out with the id the structure has by then.
//
// Subclasses write their own fields after the header and read them after
// calling this `read`; they give `getCode` and `execute`.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::structure {
class Structure;
}

namespace mining::network::event {

class StructureNetworkEvent : public NetworkEvent {
 public:
  RT_CLASS(StructureNetworkEvent)

  StructureNetworkEvent() = default;
  // The structure must not be null.
  explicit StructureNetworkEvent(rt::Ref<structure::Structure> structure);

  // The structure the change is about; null when the id did not resolve.
  rt::Ref<structure::Structure> structure;
  // The structure's id when the event was made (-1: none yet).
  int32_t __id = -1;

  bool isValid() override { return structure != nullptr; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
