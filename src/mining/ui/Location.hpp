#pragma once
// One destination of the portal window: the area that holds it, the pixel x
// at which a traveller standing there is centred on it, the tile row of its
// base, whether it works (a structure that needs power and has none does
// not), whether the traveller already stands on it, and the structure's own
// name (null for objects). Set once by the constructor.

#include <cstdint>

#include "mining/world/Area.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"


namespace mining::ui {

class Location : public rt::Object {
 public:
  RT_CLASS(Location)

  Location(const rt::Ref<world::Area>& area, int32_t xPos, int32_t tile_y, bool enabled, bool at,
           const rt::String& name);
  explicit Location(rt::EmptyTag) {}

  rt::Ref<world::Area> area;
  int32_t xPos = 0;
  int32_t tile_y = 0;
  bool enabled = true;
  bool at = false;
  rt::String name;

  // The row's text: the name as it stands, else the area's display name and
  // " (column, row)".
  rt::Ref<orvex::common::mutables::Mutable> getLabel() const;
};

}  // namespace mining::ui
