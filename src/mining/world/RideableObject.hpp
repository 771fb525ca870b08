#pragma once
// A world object a player can ride (vehicles, ships). It owns an interior
// area, fetched or made through the area registry.
//
// Areas are typed as plain objects until the area classes exist: read them
// through rt::cast<mining::world::Area>(...).

#include "mining/world/TooltipObject.hpp"

namespace mining::world {

class RideableObject : public TooltipObject {
 public:
  RideableObject() = default;
  explicit RideableObject(rt::EmptyTag) {}

  // The area that takes the object's contents when it is gone.
  rt::Ref<rt::Object> destroyedArea;

  // The interior area, made or fetched through `areas`. Until the areas are
  // built this fails with a clear error.
  virtual rt::Ref<rt::Object> getInterior(const rt::Ref<rt::Object>& areas);
  // Display name (the definition's label); also the name of the interior.
  virtual rt::String getName();

  RT_CLASS(RideableObject)
};

}  // namespace mining::world
