#pragma once
// A joined game asks the host for the interior of a rideable object (code
// 79), named by the object's id (the object event header). Only a joined game
// sends it and only the host acts on it: it is sent to no peer and never
// passed on. Valid when the object resolved and is rideable.
//
// Executed on the host for the asking peer: the object's interior is made
// on the peer's behalf (`Areas.__current_owner` is the peer's name meanwhile;
// a new interior goes to every game from `RideableObject.getInterior`). An
// interior that existed already goes to the asking peer alone, without an
// owner. No interior, or a lookup that throws, refuses the peer with
// "missing_area".
//
// Body: u24 object id.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class RequestInterior : public ObjectNetworkEvent {
 public:
  RT_CLASS(RequestInterior)
  static constexpr int32_t CODE = 79;

  RequestInterior() = default;
  explicit RequestInterior(rt::Ref<world::Object> object) : ObjectNetworkEvent(std::move(object)) {}

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  bool isValid() override;
  bool sendTo(const rt::String& /*user*/) const override { return false; }
  bool shouldForward() const override { return false; }
};

}  // namespace mining::network::event
