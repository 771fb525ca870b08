#pragma once
// A change of one area that travels to the other games of a session: the
// header is the area's 16-bit id and the receiving game resolves it among its
// live areas.

#include "mining/network/event/NetworkEvent.hpp"
#include "mining/world/Area.hpp"

namespace mining::network::event {

class AreaNetworkEvent : public NetworkEvent {
 public:
  RT_CLASS(AreaNetworkEvent)

  AreaNetworkEvent() = default;
  explicit AreaNetworkEvent(rt::Ref<world::Area> area) : area(std::move(area)) {}

  // The area; null when the id did not resolve.
  rt::Ref<world::Area> area;

  // u16 area id; the area must be set.
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return area != nullptr; }
};

}  // namespace mining::network::event
