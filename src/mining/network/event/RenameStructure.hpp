#pragma once
// A structure took another custom name (code 48): the receiving game's copy
// takes the name (null: none) and announces "update_name"; an equal name
// changes nothing and announces nothing.
//
// Body: u24 structure id (the structure event header), the name as a string
// record (0xFFFF for none).

#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

class RenameStructure : public StructureNetworkEvent {
 public:
  RT_CLASS(RenameStructure)
  static constexpr int32_t CODE = 48;

  RenameStructure() = default;
  RenameStructure(rt::Ref<structure::Structure> structure, rt::String name)
      : StructureNetworkEvent(std::move(structure)), name(std::move(name)) {}

  // The structure's new custom name; null for none.
  rt::String name;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
