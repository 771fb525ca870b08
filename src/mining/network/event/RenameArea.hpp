#pragma once
// The display name of an area changed (code 26). The replay writes the name
// straight into the area's `__name`, around the setter, so no "update_name"
// is dispatched and the receiving game's area watcher does not send it again.
// A null name is applied as null.
//
// Body: u16 area id (the area event header), str name.

#include "mining/network/event/AreaNetworkEvent.hpp"
#include "mining/world/Area.hpp"

namespace mining::network::event {

class RenameArea : public AreaNetworkEvent {
 public:
  RT_CLASS(RenameArea)
  static constexpr int32_t CODE = 26;

  RenameArea() = default;
  RenameArea(rt::Ref<world::Area> area, rt::String name) : AreaNetworkEvent(std::move(area)), name(std::move(name)) {}

  rt::String name;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
