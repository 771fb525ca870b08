#pragma once
// A structure was moved behind the others of its area (code 59): every game
// moves its copy to the first place of its area's structure list
// (`Structure.sendToBack`, which announces "send_to_back"); a structure in
// no area stays as it is.
//
// Body: only the u24 structure id (the structure event header). Reliable,
// forwarded to every other game.

#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

class SendToBack : public StructureNetworkEvent {
 public:
  RT_CLASS(SendToBack)
  static constexpr int32_t CODE = 59;

  SendToBack() = default;
  explicit SendToBack(rt::Ref<structure::Structure> structure) : StructureNetworkEvent(std::move(structure)) {}

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
