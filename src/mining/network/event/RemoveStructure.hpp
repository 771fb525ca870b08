#pragma once
// A structure left the world (code 47): every game gives up its id and
// takes it out of its area. The event keeps the id it was made or read
// with, so the host's forwarded copy still names the structure after the
// host's own structure lost its id. The replay releases the id only while it
// still maps to this structure (an id taken over by another structure since
// stays with that one); a structure in no area only loses its id. No remover
// is given, so a player's removal scripts do not run again.
//
// Body: u24 structure id (the structure event header).

#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

class RemoveStructure : public StructureNetworkEvent {
 public:
  RT_CLASS(RemoveStructure)
  static constexpr int32_t CODE = 47;

  RemoveStructure() = default;
  explicit RemoveStructure(rt::Ref<structure::Structure> structure) : StructureNetworkEvent(std::move(structure)) {}

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
