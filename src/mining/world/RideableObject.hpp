#pragma once
// A world object a player can ride (vehicles, ships). It owns an interior
// area, made or fetched through the area registry and numbered by the area
// id pool.
//
// Areas are typed as plain objects to keep this header below the area's:
// read them through rt::cast<mining::world::Area>(...).

#include "mining/world/TooltipObject.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/Input.hpp"

namespace mining::world {

class RideableObject : public TooltipObject {
 public:
  RideableObject() = default;
  explicit RideableObject(rt::EmptyTag) {}

  // The interior area, or null until made or read.
  rt::Ref<rt::Object> interior;
  // The object carries air of its own.
  bool hasO2 = false;
  // The area that takes the object's contents when it is gone.
  rt::Ref<rt::Object> destroyedArea;
  // The player riding it, or none; set by `Player.setVehicle`.
  rt::WeakRef<rt::Object> rider;

  // The interior: the one made already, else one made through the registry
  // `areas` (an Areas) for the definition's "interior" area id with this
  // object as its vehicle, numbered when it has no number. Null when the
  // definition names no interior.
  virtual rt::Ref<rt::Object> getInterior(const rt::Ref<rt::Object>& areas);
  // Reads the interior record (`Area.readArea`(id, input, version, this)),
  // makes it the interior and numbers it when it has no number.
  virtual rt::Ref<rt::Object> readInterior(const rt::String& id, const rt::Ref<rt::io::Input>& in, int32_t version);
  // Puts the players inside out at the object and releases the interior's
  // area number.
  virtual void __recycleId();
  // Display name (the definition's label); also the name of the interior.
  virtual rt::String getName();
  // Its own inventory, or null.
  virtual rt::Dynamic getBaseInventory();
  // Listeners the interior puts on the vehicle's area for "init" and "destroy".
  virtual void _init(const rt::Ref<rt::Event>& e);
  virtual void _destroy(const rt::Ref<rt::Event>& e);

  // A rider answers for the object.
  bool isPlayer(bool local = false) override;
  // Vehicles stand between the players and the NPCs.
  int32_t getLayer() override;
  bool isBlocking(const rt::Ref<ObjectInfo>& other) override;

  RT_CLASS(RideableObject)
};

}  // namespace mining::world
