#pragma once
// An interior area now belongs to another rideable object (code 101): the
// inside of a ship moved to the object that took the old one's place. Body:
// the area header (u16 area id), then the rideable object's id (u24, its low
// 24 bits, taken when the event is written, so an event held back until a
// joined game's new object has its id carries that id). The id resolves
// only to a rideable object; anything else leaves the event invalid, as
// does an area this game does not have.
//
// The receiver runs `Area.setVehicle(rideable)`, which moves the object into
// the old vehicle's place (or does nothing when it is the area's vehicle
// already). Reliable; the repeated "change_vehicle" it raises is sent again
// only under this game's own action, which a replay is not.

#include "mining/network/event/AreaNetworkEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/RideableObject.hpp"

namespace mining::network::event {

class ChangeVehicle : public AreaNetworkEvent {
 public:
  RT_CLASS(ChangeVehicle)
  static constexpr int32_t CODE = 101;

  ChangeVehicle() = default;
  // Neither may be null.
  ChangeVehicle(rt::Ref<world::Area> area, rt::Ref<world::RideableObject> rideable);

  // The object that owns the area as its interior now; null when the id did
  // not name a rideable object.
  rt::Ref<world::RideableObject> rideable;
  // The object id as read (or as last written).
  int32_t rideableId = -1;

  int32_t getCode() const override { return CODE; }
  bool isValid() override { return area != nullptr && rideable != nullptr; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
